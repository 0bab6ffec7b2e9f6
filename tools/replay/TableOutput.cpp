/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "ReplayOutputs.h"

#include <iomanip>

#include "CommandRecorder.h"
#include "EventCodes.h"
#include "EventJson.h"
#include "StateText.h"


// Prints a replay as text for a reader, writing to the stream as each entry arrives. A step gives
// one line for the incoming event, one for what became of it, then the events, commands, pointer
// and state it has to show. The only thing kept between calls is whether the last entry was a
// step, which decides the spacing before a comment.
static const char* const kIndent = "            ";
	// as wide as the time column


TableOutput::TableOutput(std::ostream& stream, bool withState)
	:
	fStream(stream),
	fWithState(withState),
	fAfterStep(false)
{
}


void
TableOutput::Comment(const TraceEntry& entry)
{
	// Sets a comment apart from the step above it; comments in a row stay together.
	if (fAfterStep)
		fStream << "\n";
	fAfterStep = false;
	fStream << "#" << (entry.comment.empty() ? "" : " ") << entry.comment
		<< "\n";
}


void
TableOutput::Step(const ReplayStep& step)
{
	fAfterStep = true;
	const BMessage& incoming = step.entry->event;
	// Ten characters and two spaces make the 12 of kIndent; a longer time is not cut but shifts
	// its line.
	fStream << std::setw(10) << step.entry->time << "  "
		<< EventCodeText(incoming.what);
	std::string fields = DescribeFields(incoming, false);
	if (!fields.empty())
		fStream << "  " << fields;
	if (step.entry->batchSize > 1) {
		fStream << "  (batch: " << step.entry->batchIndex + 1 << " of "
			<< step.entry->batchSize << ")";
	}
	fStream << "\n";

	fStream << kIndent;
	size_t count = step.events.size();
	// Tested first, since a skipped event takes the appended ones with it, whatever goesOn says.
	if (step.result == B_SKIP_MESSAGE) {
		fStream << "-> dropped (B_SKIP_MESSAGE)";
		if (count > 0)
			fStream << ", discarding the " << count << " events appended";
	} else if (step.goesOn) {
		fStream << "-> goes on unchanged (B_DISPATCH_MESSAGE)";
		if (count > 0)
			fStream << ":";
	} else {
		fStream << "-> replaced by " << count
			<< (count == 1 ? " event" : " events") << " (B_DISPATCH_MESSAGE):";
	}
	fStream << "\n";

	for (const auto& event : step.events) {
		fStream << kIndent << "   " << EventCodeText(event->what) << "  "
			<< DescribeFields(*event, true) << "\n";
	}
	for (const std::string& command : step.commands) {
		fStream << kIndent << (ShellCommandsRun() ? "ran: " : "would run: ")
			<< command << "\n";
	}
	if (step.hasPointer) {
		fStream << kIndent << "pointer " << DescribePoint(step.pointer)
			<< "\n";
	}
	if (fWithState)
		fStream << kIndent << "state: " << DescribeState(step.state) << "\n";
}
