# The wheel's gesture of wheel_gesture.events with the default amounts:
# less than half a notch from rest goes out as half a notch, and what went
# ahead is taken back once the wheel rested.
sed 's/"factorsforwheel": false/"factorsforwheel": true/' \
	/etc/tandemix.shipped/settings.json >/etc/tandemix/settings.json
begin "$share/cases/wheel_gesture.events"
finish
