/*
 * Linux stand-in for the Haiku header of the same name: system message codes.
 * Each value is the four-character code in the comment, spelled in hex so that
 * including this header never trips -Wmultichar.
 */
#ifndef _APP_DEFS_H
#define _APP_DEFS_H


enum system_message_code {
	B_KEY_DOWN					= 0x5f4b5944,	// '_KYD'
	B_KEY_UP					= 0x5f4b5955,	// '_KYU'
	B_MODIFIERS_CHANGED			= 0x5f4d4348,	// '_MCH'
	B_MOUSE_DOWN				= 0x5f4d444e,	// '_MDN'
	B_MOUSE_MOVED				= 0x5f4d4d56,	// '_MMV'
	B_MOUSE_UP					= 0x5f4d5550,	// '_MUP'
	B_MOUSE_WHEEL_CHANGED		= 0x5f4d5743,	// '_MWC'
	B_QUIT_REQUESTED			= 0x5f515251,	// '_QRQ'
	B_UNMAPPED_KEY_DOWN			= 0x5f554b44,	// '_UKD'
	B_UNMAPPED_KEY_UP			= 0x5f554b55	// '_UKU'
};

enum {
	B_CUT						= 0x43435554,	// 'CCUT'
	B_COPY						= 0x434f5059,	// 'COPY'
	B_PASTE						= 0x50535445,	// 'PSTE'
	B_SELECT_ALL				= 0x53414c4c,	// 'SALL'
	B_UNDO						= 0x554e444f,	// 'UNDO'
	B_REDO						= 0x5245444f	// 'REDO'
};


#endif	// _APP_DEFS_H
