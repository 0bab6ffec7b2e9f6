# Clicks of the left and the right button, with the shipped settings: each
# comes out as the filter's own press and release.
begin "$share/cases/clicks.events"
finish
