# The keyboard-and-mouse job: a key held repeats as often as it does on the
# keyboard itself, not twice as often.
use_job keyboard-mouse
begin "$share/cases/key_repeat.events"
finish
grep EV_REP /etc/tandemix/combined.yaml >"$out/combined-rep.txt" || true
