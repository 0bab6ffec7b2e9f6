# A reload with a bad file keeps the settings in use; with a good one it
# takes the new file: factor 1 in place of 0.1. tandemix-evdev --reload
# finds the job's tandemix-evdev, signals it and prints what it said.
begin "$share/cases/sighup.events"
wait_mark bad
printf '{\n  "factorY": [1, "fast"]\n}\n' >/etc/tandemix/settings.json
tandemix-evdev --reload >"$out/reload-bad.txt" 2>&1
echo "status $?" >>"$out/reload-bad.txt"
go_mark bad
wait_mark good
sed 's/0\.1,/1.0,/' /etc/tandemix.shipped/settings.json >/etc/tandemix/settings.json
tandemix-evdev --reload >"$out/reload-good.txt" 2>&1
echo "status $?" >>"$out/reload-good.txt"
go_mark good
finish
