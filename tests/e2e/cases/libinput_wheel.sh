# libinput's own rules for the wheel, measured on a device of the same
# kind as the virtual ones: small hi-res amounts played straight into a
# uinput copy of a hi-res mouse, no Tandemix in between.
: >/tmp/idle.events
uhid-play --mouse "E2E Plain" --sync-dir "$sync" /tmp/idle.events &
player=$!
node=$(device "E2E Plain" real)
go_mark start
evemu-describe "$node" >/tmp/plain.desc
evemu-device /tmp/plain.desc >/tmp/evemu-device.out &
copy=$!
record "E2E Plain"
evemu-play "$virtual" <"$share/cases/libinput_wheel.events"
sleep 1
stop $libinputPid $evemu $copy
wait_mark end
go_mark end
wait "$player"
