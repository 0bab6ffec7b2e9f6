/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _LINUX_EXPLAIN_H
#define _LINUX_EXPLAIN_H


#include <string>

#include "EventTranslator.h"
#include "Explain.h"


/*!	What the settings do as tandemix-evdev runs them, in Linux's words:
	the buttons as evdev names them, key strokes as the keys they press
	(Control+V), what the options change (the click gap, the clipboard
	keys, the kept clicks, whether shell commands run and as whom).
*/
class LinuxExplainWords : public ExplainWords {
public:
								LinuxExplainWords(
									const TranslatorOptions& options,
									const std::string& commandsUser);

	virtual	std::string			ButtonName(int32 index) const;
	virtual	std::string			Button(int32 button, int32 clicks,
									const FilterSettings& settings) const;
	virtual	std::string			Clipboard(uint32 code) const;
	virtual	std::string			KeyStroke(const ::KeyStroke& stroke) const;
	virtual	std::string			ShellCommand(const char* command) const;
	virtual	std::string			Swallowed(int32 chord,
									const FilterSettings& settings) const;
	virtual	std::string			Home(const FilterSettings& settings) const;

	// The keys a stroke of these modifiers and this Linux key presses:
	// "Control+V (KEY_LEFTCTRL, KEY_V)".
	static	std::string			Keys(uint32 modifiers, uint16 code);

private:
			bool				_KeepsClick(int32 chord,
									const FilterSettings& settings) const;
			std::string			_Gap() const;

			TranslatorOptions	fOptions;
			std::string			fCommandsUser;
};


#endif	// _LINUX_EXPLAIN_H
