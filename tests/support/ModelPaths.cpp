/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */


#include "ModelPaths.h"

#include <stdio.h>
#include <string.h>

#include "FilterState.h"
#include "MessageBytes.h"
#include "MessageShortcuts.h"
#include "OutputQueue.h"
#include "Pipeline.h"


namespace {

// Each record brings its own leading space, so the text can follow a word such as "queue"
// directly, and a count of 0 gives an empty string. A record at 1 s and 5 µs with type 2, code 0
// and value -3 becomes " 1.000005:2:0:-3".
std::string
RecordsText(const InputRecord* records, size_t count)
{
	std::string text;
	// The widest numbers these formats can print take 76 characters with the separators, so a line
	// is not cut.
	char line[96];
	for (size_t i = 0; i < count; i++) {
		const InputRecord& record = records[i];
		snprintf(line, sizeof(line), " %lld.%06lld:%u:%u:%d",
			(long long)record.input_event_sec,
			(long long)record.input_event_usec, (unsigned)record.type,
			(unsigned)record.code, (int)record.value);
		text += line;
	}
	return text;
}


// Writes down every step of one run.
class StepLog : public InputServerObserver, public PipelineObserver {
public:
	virtual void WillFilter(const BMessage* event)
	{
		fSteps.push_back("filter sees " + MessageFields(*event));
	}

	virtual void Filtered(const BMessage* event, filter_result result,
		const BList* added)
	{
		std::string step = "filter made " + MessageFields(*event)
			+ " result " + std::to_string((int)result);
		for (int32 i = 0; i < added->CountItems(); i++)
			step += " added " + MessageFields(*(BMessage*)added->ItemAt(i));
		fSteps.push_back(step);
	}

	virtual void HandedOn(const BMessage* event)
	{
		fSteps.push_back("handed on " + MessageFields(*event));
	}

	virtual void FrameHandled(const InputRecord* in, size_t inCount,
		const InputRecord* out, size_t outCount)
	{
		fSteps.push_back("records" + RecordsText(in, inCount) + " sent"
			+ RecordsText(out, outCount));
	}

	void Note(const std::string& step) { fSteps.push_back(step); }

	const std::vector<std::string>& Steps() const { return fSteps; }

private:
	std::vector<std::string> fSteps;
};


std::string
ModelState(InputServerModel& model)
{
	BPoint pointer = model.Pointer();
	uint32 modifiers = model.Modifiers();
	return "pointer " + BytesText(&pointer.x, sizeof(pointer.x)) + ","
		+ BytesText(&pointer.y, sizeof(pointer.y)) + " modifiers "
		+ BytesText(&modifiers, sizeof(modifiers)) + " states "
		+ BytesText(model.KeyStates(), kKeyStatesSize);
}


std::vector<std::string>
Run(const std::vector<InputRecord>& records,
	const std::vector<SettingsChange>& changes,
	const TranslatorOptions& options,
	const std::function<std::string()>& handedOver, bool keepLayout,
	int64* preparedAgain)
{
	// Declared first and so destroyed last: the shortcuts come back on only after the pipeline and
	// the log are gone, whichever way this run took.
	MessageShortcuts shortcuts(keepLayout);
	StepLog log;
	OutputQueue queue;
	Pipeline pipeline(&queue);
	pipeline.SetOptions(options);
	pipeline.SetObserver(&log);
	pipeline.SetKeepsLayouts(keepLayout);
	pipeline.Model().SetObserver(&log);

	size_t nextChange = 0;
	// The answer is dropped on purpose: it takes away commands handed over before this run, which
	// would otherwise show up in its first step.
	if (handedOver)
		handedOver();
	// One pass more than there are records: with 3 records, passes 0 to 2 process them and pass 3
	// finishes the pipeline.
	for (size_t i = 0; i <= records.size(); i++) {
		// Needs the changes in ascending order of index, since one that is not yet due holds back
		// those after it. Of two changes at index 2 both are noted, and the later one is in force
		// for record 2.
		while (nextChange < changes.size() && changes[nextChange].index <= i) {
			gSettings = changes[nextChange++].settings;
			log.Note("settings changed");
		}
		if (i < records.size())
			pipeline.Process(records[i]);
		else
			pipeline.Finish();
		log.Note(ModelState(pipeline.Model()));

		std::string handed = handedOver ? handedOver() : std::string();
		if (!handed.empty())
			log.Note("commands " + handed);

		// What may go out now, and what waits behind each gap.
		std::string out = "queue";
		// Empties the queue without waiting out the gaps: the ready records are written down
		// before they are taken, then each gap is noted and released until nothing waits.
		while (true) {
			size_t count;
			const InputRecord* ready = queue.Ready(&count);
			out += RecordsText(ready, count);
			queue.TakeReady();
			if (!queue.IsWaiting())
				break;
			out += " gap " + std::to_string((long long)queue.NextGap());
			queue.Release();
		}
		log.Note(out);
	}
	*preparedAgain = pipeline.Model().PreparedAgainCount();
	return log.Steps();
}

}	// namespace


PathComparison
ComparePreparationPaths(const std::vector<InputRecord>& records,
	const std::vector<SettingsChange>& changes,
	const TranslatorOptions& options,
	const std::function<std::string()>& handedOver)
{
	// The runs change these globals, so both are put back after each run: the second then starts
	// where the first did, and the caller finds them unchanged.
	FilterSettings settings = gSettings;
	FilterState state = gState;

	PathComparison comparison;
	int64 preparedAgain = 0;
	std::vector<std::string> kept = Run(records, changes, options, handedOver, true,
		&comparison.preparedAgain);
	gSettings = settings;
	gState = state;
	std::vector<std::string> afresh = Run(records, changes, options, handedOver, false,
		&preparedAgain);
	gSettings = settings;
	gState = state;

	// Only the steps both runs have can be compared; a difference in length is reported below if
	// all of these match.
	size_t steps = kept.size() < afresh.size() ? kept.size() : afresh.size();
	comparison.steps = steps;
	for (size_t i = 0; i < steps; i++) {
		if (kept[i] != afresh[i]) {
			comparison.difference = "step " + std::to_string(i)
				+ ": kept layout: " + kept[i] + "\nprepared afresh: "
				+ afresh[i];
			return comparison;
		}
	}
	if (kept.size() != afresh.size()) {
		comparison.difference = "the runs took " + std::to_string(kept.size())
			+ " and " + std::to_string(afresh.size()) + " steps";
	}
	// Makes the comparison fail even when every step matched.
	if (preparedAgain != 0)
		comparison.difference += " (the run preparing afresh prepared again)";
	return comparison;
}
