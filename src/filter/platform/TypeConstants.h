/*
 * Linux stand-in for the Haiku header of the same name: the type codes of
 * message fields. Each value is the four-character code in the comment, spelled
 * in hex so that including this header never trips -Wmultichar.
 */
#ifndef _TYPE_CONSTANTS_H
#define _TYPE_CONSTANTS_H


enum {
	B_ANY_TYPE				= 0x414e5954,	// 'ANYT'
	B_BOOL_TYPE				= 0x424f4f4c,	// 'BOOL'
	B_DOUBLE_TYPE			= 0x44424c45,	// 'DBLE'
	B_FLOAT_TYPE			= 0x464c4f54,	// 'FLOT'
	B_INT8_TYPE				= 0x42595445,	// 'BYTE'
	B_INT16_TYPE			= 0x53485254,	// 'SHRT'
	B_INT32_TYPE			= 0x4c4f4e47,	// 'LONG'
	B_INT64_TYPE			= 0x4c4c4e47,	// 'LLNG'
	B_POINT_TYPE			= 0x42504e54,	// 'BPNT'
	B_RAW_TYPE				= 0x52415754,	// 'RAWT'
	B_STRING_TYPE			= 0x43535452,	// 'CSTR'
	B_UINT8_TYPE			= 0x55425954,	// 'UBYT'
	B_UINT16_TYPE			= 0x55534854,	// 'USHT'
	B_UINT32_TYPE			= 0x554c4e47,	// 'ULNG'
	B_UINT64_TYPE			= 0x554c4c47	// 'ULLG'
};


#endif	// _TYPE_CONSTANTS_H
