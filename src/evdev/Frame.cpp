/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "Frame.h"


// Empties a frame for the framer to fill again, and sorts single records into the mouse groups
// that BeginFrame() checks against its mask.
void
Frame::Clear()
{
	records.clear();
	groups = 0;
	// Not 0, which would count as a release and make a following press split the frame.
	for (int32 i = 0; i < kMouseButtonCount; i++)
		buttons[i] = -1;
	relX = relY = 0;
	wheel = wheelHiRes = hwheel = hwheelHiRes = 0;
	hasWheelHiRes = hasHWheelHiRes = false;
	hasKeys = false;
	hasOthers = false;
}


RecordGroup
GroupOf(const InputRecord& record)
{
	if (record.type == EV_REL) {
		switch (record.code) {
			case REL_X:
			case REL_Y:
				return kMotionGroup;
			case REL_WHEEL:
			case REL_WHEEL_HI_RES:
			case REL_HWHEEL:
			case REL_HWHEEL_HI_RES:
				return kWheelGroup;
		}
		return kGroupCount;
	}
	// A button's repeat (value 2) is in no group.
	if (record.type == EV_KEY && (record.value == 0 || record.value == 1)) {
		for (const MouseButton& button : kMouseButtons) {
			if (record.code == button.code)
				return kButtonGroup;
		}
	}
	return kGroupCount;
}
