# A double click: both clicks reach libinput, none swallowed as a bounce.
begin "$share/cases/double_click.events"
finish
