# A button held when udevmon stops: its release reaches libinput before the
# virtual device goes.
begin "$share/cases/held_at_stop.events"
finish
