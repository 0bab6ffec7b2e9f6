# The paste chord types Control+V.
begin "$share/cases/paste_chord.events"
finish
