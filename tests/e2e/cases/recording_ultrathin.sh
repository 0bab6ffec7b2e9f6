# The shared recording ultrathin-touch-mouse played through udevmon with the shipped
# settings: every motion, wheel notch and click comes out.
recording="$share/recordings/ultrathin-touch-mouse.events"
if [ ! -f "$recording" ]; then
	note "skipped: $recording is missing"
	exit 0
fi
begin "$recording"
finish
