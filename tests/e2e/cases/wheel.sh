# The wheel, left to the desktop by the shipped settings: whole notches with
# their hi-res counts, as they came.
begin "$share/cases/wheel.events"
finish
