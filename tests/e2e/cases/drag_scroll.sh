# The middle button held and the mouse moved: the pointer stays put and the
# wheel turns by a tenth of the motion.
begin "$share/cases/drag_scroll.events"
finish
