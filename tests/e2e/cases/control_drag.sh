# The keyboard-and-mouse job: Control makes drag scrolling ten times faster.
use_job keyboard-mouse
begin "$share/cases/control_drag.events"
finish
