# The shell chord, without --commands-as: reported in udevmon's log, not run.
begin "$share/cases/shell_chord.events"
finish
