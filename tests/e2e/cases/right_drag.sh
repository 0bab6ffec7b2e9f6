# The right button drag-scrolls and keeps its click (scrollmousedown[2],
# swallowclick[3]); right held and left clicked types Control+Page Up
# (chord 4): a right click, a right drag, a right click, the rocker chord.
cat >/etc/tandemix/settings.json <<'SETTINGS'
{
	"factorsforwheel": false,
	"scrollmousedown": [false, false, true, false, true, true, true, true],
	"swallowclick": [false, false, true, true, false, true, true, true, false],
	"cmd": [
		"PRIMARY_MOUSE_BUTTON",
		"",
		"",
		"SECONDARY_MOUSE_BUTTON",
		{"key": "KEY_PAGEUP", "modifiers": ["control"]},
		"",
		"TERTIARY_MOUSE_BUTTON",
		"SYSMSG_COPY",
		"SYSMSG_PASTE"
	]
}
SETTINGS
begin "$share/cases/right_drag.events"
finish
