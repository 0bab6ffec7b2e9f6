/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "Tandemix.h"

#include <AppDefs.h>
#include <InterfaceDefs.h>
#include <Point.h>

#include <utility>

#include "ReceiverRules.h"


// Amounts this large, infinities and not-a-number go out as they are, and
// leave the amounts not sent yet alone.
static const float kLargestCarried = 1e9f;


/*!	The whole steps of \a delta and of what \a carry holds, in notches;
	the rest stays in \a carry. What has gone out on the axis is then the
	whole steps nearest to all it was asked for (at a half, one of the
	two): it comes back exactly when the wheel turns back, and never
	drifts. \a carry holds at most half a step either way.
*/
static float
WholeSteps(float delta, int64* carry)
{
	if (delta == 0 && *carry == 0)
		return delta;
	if (!(__builtin_fabsf(delta) < kLargestCarried))
		return delta;

	const int64 step = kCarryUnitsPerNotch / kStepsPerNotch;
	double units = (double)delta * kCarryUnitsPerNotch;
	int64 amount = *carry + (int64)(units >= 0 ? units + 0.5 : units - 0.5);
	// Halves towards zero: at a half what has gone out stays as it is, so
	// that an axis that is not turned never moves.
	int64 steps = amount >= 0 ? (amount + (step - 1) / 2) / step
		: -((-amount + (step - 1) / 2) / step);
	*carry = amount - steps * step;
	// The product is as near to steps / kStepsPerNotch as to give the same
	// float: that is never halfway between two floats.
	return (float)((double)steps * (1.0 / kStepsPerNotch));
}


filter_result
WheelEnhanceFilter::_WheelChanged(BMessage* message, BList* outList)
{
	if (gState.altdown || (!gState.shiftdown && !gSettings.factorsforwheel))
		return B_DISPATCH_MESSAGE;

	float deltax = 0;
	float deltay = 0;
	message->FindFloat("be:wheel_delta_x", &deltax);
	message->FindFloat("be:wheel_delta_y", &deltay);

	BMessage* wheel = _AppendEvent(outList, B_MOUSE_WHEEL_CHANGED);
	if (wheel == NULL)
		return B_DISPATCH_MESSAGE;

	if (gState.shiftdown)
		std::swap(deltax, deltay);

	if (gSettings.factorsforwheel) {
		int index = gState.controldown ? 1 : 0;
		deltax = deltax * gSettings.factorX[index];
		deltay = deltay * gSettings.factorY[index];
	}

	_AddScrolling(wheel, deltax, deltay);
	return B_DISPATCH_MESSAGE;
}


/*!	Adds the deltas of a wheel event the filter makes to \a wheel, as the
	views of gReceivers are to get them.
*/
void
WheelEnhanceFilter::_AddScrolling(BMessage* wheel, float deltax, float deltay)
{
	if (gReceivers.wholeSteps) {
		int64* carry = gState.scroll_carry[gState.shiftdown ? 1 : 0];
		deltax = WholeSteps(deltax, &carry[0]);
		deltay = WholeSteps(deltay, &carry[1]);
	}
	if (gReceivers.controlSwapsAxes && gState.controldown)
		std::swap(deltax, deltay);

	wheel->AddFloat("be:wheel_delta_x", deltax);
	wheel->AddFloat("be:wheel_delta_y", deltay);
}


filter_result
WheelEnhanceFilter::_MouseMoved(BMessage* message, BList* outList)
{
	if (gState.altdown)
		return B_DISPATCH_MESSAGE;

	int32 buttons = 0;
	message->FindInt32("buttons", &buttons);

	// Masks beyond the three buttons (or negative ones) never scroll.
	if (buttons < 0 || buttons >= kScrollMaskCount
		|| !gSettings.scrollmousedown[buttons]) {
		// While a virtual button is down, the filter keeps track of the
		// pointer, where Option lets go of it.
		if (gState.old_internal_buttons != 0)
			message->FindPoint("where", &gState.last_where);
		return B_DISPATCH_MESSAGE;
	}

	BPoint mousepoint;
	message->FindPoint("where", &mousepoint);
	if (gState.old_internal_buttons != 0)
		gState.last_where = mousepoint;

	int index = gState.controldown ? 1 : 0;
	float deltax = (mousepoint.x - gState.mousedown.x)
		* gSettings.factorX[index];
	float deltay = (mousepoint.y - gState.mousedown.y)
		* gSettings.factorY[index];

	// The squares are formed in double precision, where the product of two
	// floats is exact, so the comparison is not swayed by rounding.
	double threshold = gSettings.minscroll;
	if (!(threshold < (double)deltax * deltax)
		&& !(threshold < (double)deltay * deltay))
		return B_DISPATCH_MESSAGE;

	bool releases = gState.old_internal_buttons != 0;
	if (releases) {
		// Applications see the virtual buttons go up before any scrolling.
		// Motion rarely gets here, so only here is "modifiers" looked up.
		int32 modifiers = 0;
		message->FindInt32("modifiers", &modifiers);
		BMessage* release = _AppendEvent(outList, B_MOUSE_UP);
		if (release == NULL)
			return B_DISPATCH_MESSAGE;
		release->AddPoint("where", mousepoint);
		release->AddInt32("modifiers", modifiers);
		release->AddInt32("buttons", 0);
		int32 kind;
		if (_FindDeviceKind(message, &kind))
			release->AddInt32("be:device_subtype", kind);
	}

	BMessage* wheel = _AppendEvent(outList, B_MOUSE_WHEEL_CHANGED);
	if (wheel == NULL)
		return B_DISPATCH_MESSAGE;
	if (gState.shiftdown)
		std::swap(deltax, deltay);
	_AddScrolling(wheel, deltax, deltay);

	if (releases)
		gState.old_internal_buttons = 0;
	return B_DISPATCH_MESSAGE;
}
