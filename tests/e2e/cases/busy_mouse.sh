# A busy mouse: five seconds of motion at a thousand reports a second, the
# left button held for a selection in the middle, through udevmon with the
# shipped settings. Every step of the motion comes out; usage.txt says
# what the program took of the processor, to compare builds by.
awk 'BEGIN {
	for (i = 0; i < 5000; i++) {
		t = 0.5 + i / 1000
		if (i == 2000 || i == 3000)
			printf "E: %.6f 0001 0110 %d\nE: %.6f 0000 0000 0\n", t,
				i == 2000, t
		printf "E: %.6f 0002 0000 1\nE: %.6f 0002 0001 1\n", t, t
		printf "E: %.6f 0000 0000 0\n", t
	}
}' >/tmp/busy.events
begin /tmp/busy.events
finish
