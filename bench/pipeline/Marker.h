/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _MARKER_H
#define _MARKER_H


#include <linux/input.h>

#include <vector>


/*!	The frame that follows everything else into a muxer: mux -i never ends,
	so the reader at the end of the pipeline stops when this comes out.
	MSC_SERIAL with a value of its own, which cat, caps2esc and
	tandemix-evdev all pass on as it came.
*/
static const int kMarkerValue = 0x7a6d7578;

inline bool
IsMarker(const input_event& record)
{
	return record.type == EV_MSC && record.code == MSC_SERIAL
		&& record.value == kMarkerValue;
}

// The marker and its SYN_REPORT, stamped \a time (microseconds).
inline std::vector<input_event>
MarkerFrame(long long time)
{
	input_event marker = {};
	marker.input_event_sec = time / 1000000;
	marker.input_event_usec = time % 1000000;
	marker.type = EV_MSC;
	marker.code = MSC_SERIAL;
	marker.value = kMarkerValue;
	input_event end = marker;
	end.code = SYN_REPORT;
	end.type = EV_SYN;
	end.value = 0;
	return { marker, end };
}


#endif	// _MARKER_H
