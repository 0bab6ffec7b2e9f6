# A slow drag, a tenth of a notch a report: libinput reports the first
# report's scroll when it is sent, and all of the drag.
begin "$share/cases/wheel_slow_drag.events"
finish
