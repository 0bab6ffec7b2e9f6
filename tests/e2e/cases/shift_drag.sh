# The keyboard-and-mouse job: Shift turns drag scrolling sideways.
use_job keyboard-mouse
begin "$share/cases/shift_drag.events"
finish
