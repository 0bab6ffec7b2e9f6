/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */

/*!	Plays an evemu recording as the HID reports of a real mouse and
	keyboard, through /dev/uhid. The devices it makes are driven by the
	kernel's own HID drivers (hid-generic), so they are no virtual devices:
	udevmon matches and grabs them as it does a USB mouse.

	Usage: uhid-play [--mouse NAME] [--keyboard NAME] [--sync-dir DIR]
			[--speed FACTOR] RECORDING
	or:    uhid-play --try-grab DEVICE

	Each frame of the recording (up to its SYN_REPORT) becomes a report of
	the mouse, when it has relative motion, the wheel or mouse buttons, and
	one of the keyboard, when it has other keys. Repeats (value 2) and
	hi-res wheel records are left out: the kernel makes both itself, from
	the keys held and from the wheel's notches.

	With --sync-dir, the player stops at marks and tells DIR: at the line
	"# mark NAME" of the recording it makes DIR/NAME.reached and goes on
	when DIR/NAME.go exists, the times of the rest counted from there. The
	mark "start" comes after the devices are made, before the first event;
	"end" after the last one, before the devices go.

	--try-grab says whether DEVICE can be grabbed (status 0) or not (1).
*/

#include <errno.h>
#include <fcntl.h>
#include <linux/input.h>
#include <linux/uhid.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>


namespace {


const unsigned char kMouseDescriptor[] = {
	0x05, 0x01,		// Usage Page (Generic Desktop)
	0x09, 0x02,		// Usage (Mouse)
	0xa1, 0x01,		// Collection (Application)
	0x09, 0x01,		//  Usage (Pointer)
	0xa1, 0x00,		//  Collection (Physical)
	0x05, 0x09,		//   Usage Page (Button)
	0x19, 0x01,		//   Usage Minimum (1)
	0x29, 0x05,		//   Usage Maximum (5)
	0x15, 0x00,		//   Logical Minimum (0)
	0x25, 0x01,		//   Logical Maximum (1)
	0x95, 0x05,		//   Report Count (5)
	0x75, 0x01,		//   Report Size (1)
	0x81, 0x02,		//   Input (Data, Variable, Absolute)
	0x95, 0x01,		//   Report Count (1)
	0x75, 0x03,		//   Report Size (3)
	0x81, 0x03,		//   Input (Constant)
	0x05, 0x01,		//   Usage Page (Generic Desktop)
	0x09, 0x30,		//   Usage (X)
	0x09, 0x31,		//   Usage (Y)
	0x16, 0x01, 0x80,	// Logical Minimum (-32767)
	0x26, 0xff, 0x7f,	// Logical Maximum (32767)
	0x75, 0x10,		//   Report Size (16)
	0x95, 0x02,		//   Report Count (2)
	0x81, 0x06,		//   Input (Data, Variable, Relative)
	0x09, 0x38,		//   Usage (Wheel)
	0x15, 0x81,		//   Logical Minimum (-127)
	0x25, 0x7f,		//   Logical Maximum (127)
	0x75, 0x08,		//   Report Size (8)
	0x95, 0x01,		//   Report Count (1)
	0x81, 0x06,		//   Input (Data, Variable, Relative)
	0x05, 0x0c,		//   Usage Page (Consumer)
	0x0a, 0x38, 0x02,	// Usage (AC Pan)
	0x95, 0x01,		//   Report Count (1)
	0x75, 0x08,		//   Report Size (8)
	0x81, 0x06,		//   Input (Data, Variable, Relative)
	0xc0,			//  End Collection
	0xc0			// End Collection
};

const unsigned char kKeyboardDescriptor[] = {
	0x05, 0x01,		// Usage Page (Generic Desktop)
	0x09, 0x06,		// Usage (Keyboard)
	0xa1, 0x01,		// Collection (Application)
	0x05, 0x07,		//  Usage Page (Keyboard)
	0x19, 0xe0,		//  Usage Minimum (Left Control)
	0x29, 0xe7,		//  Usage Maximum (Right GUI)
	0x15, 0x00,		//  Logical Minimum (0)
	0x25, 0x01,		//  Logical Maximum (1)
	0x75, 0x01,		//  Report Size (1)
	0x95, 0x08,		//  Report Count (8)
	0x81, 0x02,		//  Input (Data, Variable, Absolute)
	0x95, 0x01,		//  Report Count (1)
	0x75, 0x08,		//  Report Size (8)
	0x81, 0x01,		//  Input (Constant)
	0x95, 0x06,		//  Report Count (6)
	0x75, 0x08,		//  Report Size (8)
	0x15, 0x00,		//  Logical Minimum (0)
	0x26, 0xff, 0x00,	// Logical Maximum (255)
	0x05, 0x07,		//  Usage Page (Keyboard)
	0x19, 0x00,		//  Usage Minimum (0)
	0x29, 0xff,		//  Usage Maximum (255)
	0x81, 0x00,		//  Input (Data, Array)
	0xc0			// End Collection
};

const int kKeySlots = 6;


struct KeyUsage {
	int code;
	int usage;
};

// The keyboard usages of the keys a recording may hold (the inverse of the
// kernel's table for HID keyboards).
const KeyUsage kKeyUsages[] = {
	{KEY_A, 0x04}, {KEY_B, 0x05}, {KEY_C, 0x06}, {KEY_D, 0x07},
	{KEY_E, 0x08}, {KEY_F, 0x09}, {KEY_G, 0x0a}, {KEY_H, 0x0b},
	{KEY_I, 0x0c}, {KEY_J, 0x0d}, {KEY_K, 0x0e}, {KEY_L, 0x0f},
	{KEY_M, 0x10}, {KEY_N, 0x11}, {KEY_O, 0x12}, {KEY_P, 0x13},
	{KEY_Q, 0x14}, {KEY_R, 0x15}, {KEY_S, 0x16}, {KEY_T, 0x17},
	{KEY_U, 0x18}, {KEY_V, 0x19}, {KEY_W, 0x1a}, {KEY_X, 0x1b},
	{KEY_Y, 0x1c}, {KEY_Z, 0x1d}, {KEY_1, 0x1e}, {KEY_2, 0x1f},
	{KEY_3, 0x20}, {KEY_4, 0x21}, {KEY_5, 0x22}, {KEY_6, 0x23},
	{KEY_7, 0x24}, {KEY_8, 0x25}, {KEY_9, 0x26}, {KEY_0, 0x27},
	{KEY_ENTER, 0x28}, {KEY_ESC, 0x29}, {KEY_BACKSPACE, 0x2a},
	{KEY_TAB, 0x2b}, {KEY_SPACE, 0x2c}, {KEY_MINUS, 0x2d},
	{KEY_EQUAL, 0x2e}, {KEY_LEFTBRACE, 0x2f}, {KEY_RIGHTBRACE, 0x30},
	{KEY_BACKSLASH, 0x31}, {KEY_SEMICOLON, 0x33}, {KEY_APOSTROPHE, 0x34},
	{KEY_GRAVE, 0x35}, {KEY_COMMA, 0x36}, {KEY_DOT, 0x37},
	{KEY_SLASH, 0x38}, {KEY_CAPSLOCK, 0x39}, {KEY_F1, 0x3a},
	{KEY_F2, 0x3b}, {KEY_F3, 0x3c}, {KEY_F4, 0x3d}, {KEY_F5, 0x3e},
	{KEY_F6, 0x3f}, {KEY_F7, 0x40}, {KEY_F8, 0x41}, {KEY_F9, 0x42},
	{KEY_F10, 0x43}, {KEY_F11, 0x44}, {KEY_F12, 0x45},
	{KEY_INSERT, 0x49}, {KEY_HOME, 0x4a}, {KEY_PAGEUP, 0x4b},
	{KEY_DELETE, 0x4c}, {KEY_END, 0x4d}, {KEY_PAGEDOWN, 0x4e},
	{KEY_RIGHT, 0x4f}, {KEY_LEFT, 0x50}, {KEY_DOWN, 0x51}, {KEY_UP, 0x52},
};

// The modifier keys, a bit each in the report's first byte.
const int kModifierCodes[8] = {
	KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_LEFTALT, KEY_LEFTMETA,
	KEY_RIGHTCTRL, KEY_RIGHTSHIFT, KEY_RIGHTALT, KEY_RIGHTMETA
};

const int kButtonCodes[5] = {
	BTN_LEFT, BTN_RIGHT, BTN_MIDDLE, BTN_SIDE, BTN_EXTRA
};


struct Record {
	std::string mark;
		// a mark, else an event
	double time;
	int type;
	int code;
	int value;
	int line;
};


void
Fail(const std::string& message)
{
	fprintf(stderr, "uhid-play: %s\n", message.c_str());
	exit(1);
}


std::vector<Record>
ReadRecording(const char* path)
{
	std::ifstream file(path);
	if (!file)
		Fail(std::string(path) + ": " + strerror(errno));

	std::vector<Record> records;
	std::string line;
	int number = 0;
	while (std::getline(file, line)) {
		number++;
		static const std::string kMark = "# mark ";
		if (line.compare(0, kMark.size(), kMark) == 0) {
			Record record = {};
			record.mark = line.substr(kMark.size());
			record.line = number;
			records.push_back(record);
			continue;
		}
		if (line.compare(0, 2, "E:") != 0)
			continue;
		std::istringstream fields(line.substr(2));
		Record record;
		std::string type;
		std::string code;
		if (!(fields >> record.time >> type >> code >> record.value))
			Fail(std::string(path) + ":" + std::to_string(number)
				+ ": not an event line: " + line);
		record.type = (int)strtol(type.c_str(), NULL, 16);
		record.code = (int)strtol(code.c_str(), NULL, 16);
		record.line = number;
		records.push_back(record);
	}
	return records;
}


class Device {
public:
	Device(const std::string& name, const unsigned char* descriptor,
		size_t size, unsigned product)
	{
		fFd = open("/dev/uhid", O_RDWR | O_CLOEXEC);
		if (fFd < 0)
			Fail(std::string("/dev/uhid: ") + strerror(errno));

		struct uhid_event event;
		memset(&event, 0, sizeof(event));
		event.type = UHID_CREATE2;
		snprintf((char*)event.u.create2.name, sizeof(event.u.create2.name),
			"%s", name.c_str());
		snprintf((char*)event.u.create2.phys, sizeof(event.u.create2.phys),
			"uhid-play/input%u", product);
		memcpy(event.u.create2.rd_data, descriptor, size);
		event.u.create2.rd_size = (uint16_t)size;
		event.u.create2.bus = BUS_USB;
		event.u.create2.vendor = 0x1209;
		event.u.create2.product = product;
		event.u.create2.version = 1;
		_Write(event);

		// Reports sent before the driver started are lost.
		while (!fStarted)
			Poll(-1);
	}

	~Device()
	{
		struct uhid_event event;
		memset(&event, 0, sizeof(event));
		event.type = UHID_DESTROY;
		_Write(event);
		close(fFd);
	}

	void Send(const unsigned char* data, size_t size)
	{
		struct uhid_event event;
		memset(&event, 0, sizeof(event));
		event.type = UHID_INPUT2;
		event.u.input2.size = (uint16_t)size;
		memcpy(event.u.input2.data, data, size);
		_Write(event);
	}

	// Reads what the kernel says (start, open, LEDs) for up to \a timeout
	// milliseconds, answering requests for reports with an error.
	void Poll(int timeout)
	{
		struct pollfd pfd = {fFd, POLLIN, 0};
		while (poll(&pfd, 1, timeout) > 0) {
			struct uhid_event event;
			ssize_t size = read(fFd, &event, sizeof(event));
			if (size <= 0)
				return;
			if (event.type == UHID_START)
				fStarted = true;
			else if (event.type == UHID_GET_REPORT) {
				struct uhid_event reply;
				memset(&reply, 0, sizeof(reply));
				reply.type = UHID_GET_REPORT_REPLY;
				reply.u.get_report_reply.id = event.u.get_report.id;
				reply.u.get_report_reply.err = EIO;
				_Write(reply);
			} else if (event.type == UHID_SET_REPORT) {
				struct uhid_event reply;
				memset(&reply, 0, sizeof(reply));
				reply.type = UHID_SET_REPORT_REPLY;
				reply.u.set_report_reply.id = event.u.set_report.id;
				reply.u.set_report_reply.err = EIO;
				_Write(reply);
			}
			timeout = 0;
		}
	}

private:
	void _Write(const struct uhid_event& event)
	{
		if (write(fFd, &event, sizeof(event)) != (ssize_t)sizeof(event))
			Fail(std::string("writing to /dev/uhid: ") + strerror(errno));
	}

	int fFd;
	bool fStarted = false;
};


struct MouseState {
	int buttons = 0;
	long x = 0;
	long y = 0;
	long wheel = 0;
	long hwheel = 0;
	bool changed = false;
};


struct KeyboardState {
	int modifiers = 0;
	std::vector<int> keys;
		// usages held, in the order they were pressed
	bool changed = false;
};


int
Clamp(long value, long limit)
{
	return (int)std::max(-limit, std::min(limit, value));
}


void
SendMouse(Device* mouse, MouseState& state)
{
	// Motion beyond what one report holds goes in several.
	do {
		int x = Clamp(state.x, 32767);
		int y = Clamp(state.y, 32767);
		int wheel = Clamp(state.wheel, 127);
		int hwheel = Clamp(state.hwheel, 127);
		unsigned char report[7] = {
			(unsigned char)state.buttons,
			(unsigned char)(x & 0xff), (unsigned char)((x >> 8) & 0xff),
			(unsigned char)(y & 0xff), (unsigned char)((y >> 8) & 0xff),
			(unsigned char)(signed char)wheel,
			(unsigned char)(signed char)hwheel
		};
		mouse->Send(report, sizeof(report));
		state.x -= x;
		state.y -= y;
		state.wheel -= wheel;
		state.hwheel -= hwheel;
	} while (state.x != 0 || state.y != 0 || state.wheel != 0
		|| state.hwheel != 0);
	state.changed = false;
}


void
SendKeyboard(Device* keyboard, KeyboardState& state)
{
	unsigned char report[2 + kKeySlots] = {};
	report[0] = (unsigned char)state.modifiers;
	for (size_t i = 0; i < state.keys.size() && i < (size_t)kKeySlots; i++)
		report[2 + i] = (unsigned char)state.keys[i];
	keyboard->Send(report, sizeof(report));
	state.changed = false;
}


bool
IsButton(int code)
{
	return code >= BTN_MOUSE && code < BTN_JOYSTICK;
}


void
Mark(const char* directory, const std::string& name, Device* mouse,
	Device* keyboard)
{
	if (directory == NULL)
		return;
	std::string reached = std::string(directory) + "/" + name + ".reached";
	int fd = open(reached.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
	if (fd < 0)
		Fail(reached + ": " + strerror(errno));
	close(fd);
	std::string go = std::string(directory) + "/" + name + ".go";
	while (access(go.c_str(), F_OK) != 0) {
		if (mouse != NULL)
			mouse->Poll(0);
		if (keyboard != NULL)
			keyboard->Poll(0);
		usleep(20000);
	}
}


void
SleepUntil(const struct timespec& start, double offset, Device* mouse,
	Device* keyboard)
{
	struct timespec when = start;
	long long nanoseconds = (long long)(offset * 1e9);
	when.tv_sec += nanoseconds / 1000000000;
	when.tv_nsec += nanoseconds % 1000000000;
	if (when.tv_nsec >= 1000000000) {
		when.tv_sec++;
		when.tv_nsec -= 1000000000;
	}
	if (mouse != NULL)
		mouse->Poll(0);
	if (keyboard != NULL)
		keyboard->Poll(0);
	while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &when, NULL)
			== EINTR) {
	}
}


int
TryGrab(const char* path)
{
	int fd = open(path, O_RDONLY | O_CLOEXEC);
	if (fd < 0) {
		fprintf(stderr, "uhid-play: %s: %s\n", path, strerror(errno));
		return 1;
	}
	if (ioctl(fd, EVIOCGRAB, (void*)1) != 0) {
		fprintf(stderr, "uhid-play: %s cannot be grabbed: %s\n", path,
			strerror(errno));
		close(fd);
		return 1;
	}
	ioctl(fd, EVIOCGRAB, (void*)0);
	close(fd);
	return 0;
}


}	// namespace


int
main(int argc, char** argv)
{
	const char* mouseName = NULL;
	const char* keyboardName = NULL;
	const char* syncDir = NULL;
	const char* path = NULL;
	double speed = 1;
	for (int i = 1; i < argc; i++) {
		std::string option = argv[i];
		bool hasValue = i + 1 < argc;
		if (option == "--mouse" && hasValue)
			mouseName = argv[++i];
		else if (option == "--keyboard" && hasValue)
			keyboardName = argv[++i];
		else if (option == "--sync-dir" && hasValue)
			syncDir = argv[++i];
		else if (option == "--try-grab" && hasValue)
			return TryGrab(argv[++i]);
		else if (option == "--speed" && hasValue)
			speed = atof(argv[++i]);
		else if (option[0] != '-' && path == NULL)
			path = argv[i];
		else
			Fail("usage: uhid-play [--mouse NAME] [--keyboard NAME] "
				"[--sync-dir DIR] [--speed FACTOR] RECORDING | --try-grab "
				"DEVICE");
	}
	if (path == NULL || (mouseName == NULL && keyboardName == NULL)
		|| !(speed > 0))
		Fail("a recording, a device and a positive speed are needed");

	std::vector<Record> records = ReadRecording(path);

	Device* mouse = NULL;
	Device* keyboard = NULL;
	if (mouseName != NULL) {
		mouse = new Device(mouseName, kMouseDescriptor,
			sizeof(kMouseDescriptor), 0x0001);
	}
	if (keyboardName != NULL) {
		keyboard = new Device(keyboardName, kKeyboardDescriptor,
			sizeof(kKeyboardDescriptor), 0x0002);
	}
	Mark(syncDir, "start", mouse, keyboard);

	struct timespec start;
	clock_gettime(CLOCK_MONOTONIC, &start);
	double first = -1;

	MouseState mouseState;
	KeyboardState keyboardState;
	for (const Record& record : records) {
		std::string where = std::string(path) + ":"
			+ std::to_string(record.line);
		if (!record.mark.empty()) {
			Mark(syncDir, record.mark, mouse, keyboard);
			clock_gettime(CLOCK_MONOTONIC, &start);
			first = -1;
			continue;
		}
		if (first < 0)
			first = record.time;
		if (record.type == EV_SYN && record.code == SYN_REPORT) {
			SleepUntil(start, (record.time - first) / speed, mouse,
				keyboard);
			if (mouseState.changed)
				SendMouse(mouse, mouseState);
			if (keyboardState.changed)
				SendKeyboard(keyboard, keyboardState);
			continue;
		}
		if (record.type == EV_REL) {
			if (mouse == NULL)
				Fail(where + ": motion, and no --mouse");
			switch (record.code) {
				case REL_X: mouseState.x += record.value; break;
				case REL_Y: mouseState.y += record.value; break;
				case REL_WHEEL: mouseState.wheel += record.value; break;
				case REL_HWHEEL: mouseState.hwheel += record.value; break;
				default: continue;
			}
			mouseState.changed = true;
			continue;
		}
		if (record.type != EV_KEY || record.value == 2)
			continue;

		if (IsButton(record.code)) {
			if (mouse == NULL)
				Fail(where + ": a button, and no --mouse");
			const int* button = std::find(kButtonCodes, kButtonCodes + 5,
				record.code);
			if (button == kButtonCodes + 5)
				Fail(where + ": the mouse has no button " + std::to_string(
					record.code));
			int bit = 1 << (button - kButtonCodes);
			if (record.value != 0)
				mouseState.buttons |= bit;
			else
				mouseState.buttons &= ~bit;
			mouseState.changed = true;
			continue;
		}

		if (keyboard == NULL)
			Fail(where + ": a key, and no --keyboard");
		const int* modifier = std::find(kModifierCodes, kModifierCodes + 8,
			record.code);
		if (modifier != kModifierCodes + 8) {
			int bit = 1 << (modifier - kModifierCodes);
			if (record.value != 0)
				keyboardState.modifiers |= bit;
			else
				keyboardState.modifiers &= ~bit;
			keyboardState.changed = true;
			continue;
		}
		const KeyUsage* usage = std::find_if(std::begin(kKeyUsages),
			std::end(kKeyUsages),
			[&](const KeyUsage& key) { return key.code == record.code; });
		if (usage == std::end(kKeyUsages))
			Fail(where + ": the keyboard has no key " + std::to_string(
				record.code));
		std::vector<int>& keys = keyboardState.keys;
		keys.erase(std::remove(keys.begin(), keys.end(), usage->usage),
			keys.end());
		if (record.value != 0)
			keys.push_back(usage->usage);
		keyboardState.changed = true;
	}

	Mark(syncDir, "end", mouse, keyboard);
	delete keyboard;
	delete mouse;
	return 0;
}
