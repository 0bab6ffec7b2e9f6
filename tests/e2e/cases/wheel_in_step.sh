# Whole notches in step with the hi-res units, as evemu-record reads the
# virtual device: the wheel at a tenth with reversals and pauses, middle
# drags back and forth, the wheel with Control, a drag with Shift
# (factorsforwheel on, the keyboard-and-mouse job).
use_job keyboard-mouse
sed 's/"factorsforwheel": false/"factorsforwheel": true/' \
	/etc/tandemix.shipped/settings.json >/etc/tandemix/settings.json
begin "$share/cases/wheel_in_step.events"
finish
