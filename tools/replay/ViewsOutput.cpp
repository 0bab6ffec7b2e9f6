/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "ViewsOutput.h"

#include <AppDefs.h>

#include <iomanip>
#include <sstream>

#include "JsonValues.h"


// Sits in front of another ReplayOutput: comments and steps pass through unchanged, and each step
// also feeds a running simulation of what applications would receive. Step() picks the events that
// count as delivered, gives them to fApplications in delivery order and counts the B_PASTE events
// among them in fPastes. Both reports only read these totals, so they cover the steps replayed up
// to the call and can be written repeatedly. The wrapped output is not deleted here and must stay
// valid while entries arrive.
ViewsOutput::ViewsOutput(ReplayOutput* output)
	:
	fOutput(output),
	fPastes(0)
{
}


void
ViewsOutput::Comment(const TraceEntry& entry)
{
	fOutput->Comment(entry);
}


void
ViewsOutput::Step(const ReplayStep& step)
{
	fOutput->Step(step);

	// In a trace of relative motion the events include the incoming one when
	// it goes on, as the input server prepared it; otherwise it is the
	// trace's own.
	if (step.goesOn && !step.hasPointer) {
		fApplications.HandOn(step.entry->event);
		if (step.entry->event.what == B_PASTE)
			fPastes++;
	}
	// The appended events of a skipped message reach no application, so they must change neither
	// the views nor fPastes.
	if (step.result == B_SKIP_MESSAGE)
		return;
	for (const auto& event : step.events) {
		fApplications.HandOn(*event);
		if (event->what == B_PASTE)
			fPastes++;
	}
}


// Joining the pair into one string lets the caller's setw() pad it as a single cell: 1 and 10 give
// "1/10".
static std::string
Steps(float small, float large)
{
	std::ostringstream text;
	text << small << "/" << large;
	return text.str();
}


static std::string
Pixels(float value)
{
	std::ostringstream text;
	text << value << " px";
	return text.str();
}


void
ViewsOutput::WriteTable(std::ostream& stream) const
{
	const HaikuApplications& apps = fApplications;
	stream << "\nWhat Haiku's views make of the events handed on, each as if "
		"it had the pointer\nall along (steps: small/large; right and down "
		"are positive):\n";
	// std::left stays in force for the rows below, whereas setw() covers only the next item and
	// has to be repeated for each cell.
	stream << "  " << std::left << std::setw(26) << "view"
		<< std::setw(13) << "steps across" << std::setw(12) << "steps down"
		<< std::setw(12) << "across" << "down\n";
	for (int32 i = 0; i < apps.CountViews(); i++) {
		const HaikuViewKind& kind = apps.ViewKindAt(i);
		stream << "  " << std::setw(26) << kind.name
			<< std::setw(13) << (kind.horizontal
				? Steps(kind.smallStepX, kind.largeStepX) : "-")
			<< std::setw(12) << Steps(kind.smallStepY, kind.largeStepY)
			<< std::setw(12) << (kind.horizontal
				? Pixels(apps.ScrolledX(i)) : "-")
			<< Pixels(apps.ScrolledY(i)) << "\n";
	}
	const TerminalModel& terminal = apps.Terminal();
	const HaikuScrollBar* bar = terminal.View().VerticalScrollBar();
	stream << "  " << std::setw(26) << "Terminal" << std::setw(13) << "-"
		<< std::setw(12) << Steps(bar->SmallStep(), bar->LargeStep())
		<< std::setw(12) << "-" << Pixels(apps.TerminalScrolled()) << "\n";
	const TerminalModel& full = apps.FullScreenTerminal();
	stream << "  " << std::setw(26) << "Terminal, full screen"
		<< "(less, man, vim) " << full.LinesDown() << " lines and "
		<< full.PagesDown() << " pages down\n";
	// Undoes std::left, so the caller's stream does not keep this table's alignment.
	stream << std::right;

	stream << "Clicks windows got:";
	if (apps.Clicks().empty())
		stream << " no press";
	for (int32 clicks : apps.Clicks())
		stream << " " << clicks;
	stream << "\n";
	stream << "B_PASTE sent: " << fPastes << "; Terminal pasted "
		<< terminal.Pastes() << " (only one with an int32 \"index\" "
		"pastes), BTextView " << apps.TextViewPastes() << "\n";
}


void
ViewsOutput::WriteJson(std::ostream& stream) const
{
	Json object = Json::object();
	object["haiku_views"] = ViewsToJson(fApplications, fPastes);
	// An indent of -1 keeps the object on one line, and the replace handler substitutes invalid
	// UTF-8 where dump() would otherwise throw.
	stream << object.dump(-1, ' ', false, Json::error_handler_t::replace)
		<< "\n";
}


Json
ViewsToJson(const HaikuApplications& apps, int32 pastes)
{
	Json views = Json::array();
	for (int32 i = 0; i < apps.CountViews(); i++) {
		Json view = Json::object();
		view["view"] = apps.ViewKindAt(i).name;
		// Written for every view, even one without horizontal scrolling, where the table shows
		// "-".
		view["x"] = FloatToJson(apps.ScrolledX(i));
		view["y"] = FloatToJson(apps.ScrolledY(i));
		views.push_back(view);
	}
	Json object = Json::object();
	object["views"] = views;
	// A braced list made up of string and value pairs becomes a JSON object, not an array.
	object["terminal"] = { { "y", FloatToJson(apps.TerminalScrolled()) } };
	object["full_screen_terminal"] = {
		{ "lines", apps.FullScreenTerminal().LinesDown() },
		{ "pages", apps.FullScreenTerminal().PagesDown() } };
	object["clicks"] = apps.Clicks();
	object["pastes"] = { { "sent", pastes },
		{ "terminal", apps.Terminal().Pastes() },
		{ "text_view", apps.TextViewPastes() } };
	return object;
}
