# The keyboard-and-mouse job: with Option held everything passes as it came.
use_job keyboard-mouse
begin "$share/cases/option.events"
finish
