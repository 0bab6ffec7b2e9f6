# SIGHUP with a bad file keeps the settings in use; with a good one it takes
# the new file: factor 1 in place of 0.1.
begin "$share/cases/sighup.events"
wait_mark bad
printf '{\n  "factorY": [1, "fast"]\n}\n' >/etc/tandemix/settings.json
kill -HUP $(pidof tandemix-evdev)
sleep 1
go_mark bad
wait_mark good
sed 's/0\.1,/1.0,/' /etc/tandemix.shipped/settings.json >/etc/tandemix/settings.json
kill -HUP $(pidof tandemix-evdev)
sleep 1
go_mark good
finish
