/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "ReplayOutputs.h"

#include "CommandRecorder.h"
#include "EventJson.h"
#include "JsonValues.h"
#include "StateText.h"


// Writes each replay step to the stream as a JSON object on a line of its own. Keys for batch,
// pointer, commands and state appear only when they apply. The stream is held by reference and
// must outlive this object.
JsonlOutput::JsonlOutput(std::ostream& stream, bool withState)
	:
	fStream(stream),
	fWithState(withState)
{
}


void
JsonlOutput::Comment(const TraceEntry&)
{
}


void
JsonlOutput::Step(const ReplayStep& step)
{
	Json object = Json::object();
	object["line"] = step.entry->line;
	object["t"] = step.entry->time;
	if (step.entry->batchSize > 1) {
		// batchIndex counts from 0: the second of three events gives [2, 3].
		object["batch"] = Json::array({ step.entry->batchIndex + 1,
			step.entry->batchSize });
	}
	object["in"] = EventToJson(step.entry->event);
	object["result"] = ResultName(step.result);
	object["action"] = StepAction(step);
	// Set before the loop, so a step without events still shows an empty list.
	object["out"] = Json::array();
	for (const auto& event : step.events)
		object["out"].push_back(EventToJson(*event));
	if (step.hasPointer) {
		object["pointer"] = Json::array({ FloatToJson(step.pointer.x),
			FloatToJson(step.pointer.y) });
	}
	if (!step.commands.empty())
		object[ShellCommandsRun() ? "ran" : "would_run"] = step.commands;
	if (fWithState)
		object["state"] = StateToJson(step.state);

	fStream << object.dump(-1, ' ', false, Json::error_handler_t::replace)
		<< "\n";
}
