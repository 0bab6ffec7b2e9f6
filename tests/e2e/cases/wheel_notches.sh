# Single notches with pauses, at a tenth of a notch each (factorsforwheel
# on): every one reaches libinput, and once the wheel has turned back so has
# the sum.
sed 's/"factorsforwheel": false/"factorsforwheel": true/' \
	/etc/tandemix.shipped/settings.json >/etc/tandemix/settings.json
begin "$share/cases/wheel_notches.events"
finish
