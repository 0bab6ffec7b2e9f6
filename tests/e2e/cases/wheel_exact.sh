# The wheel's gesture of wheel_gesture.events with --wheel-amounts exact:
# every amount as it is.
job_options --wheel-amounts exact
sed 's/"factorsforwheel": false/"factorsforwheel": true/' \
	/etc/tandemix.shipped/settings.json >/etc/tandemix/settings.json
begin "$share/cases/wheel_gesture.events"
finish
