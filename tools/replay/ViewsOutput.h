/*
 * Copyright 2026, Tandemix developers.
 * Distributed under the terms of the MIT License.
 */
#ifndef _VIEWS_OUTPUT_H
#define _VIEWS_OUTPUT_H


#include <ostream>

#include "HaikuApplications.h"
#include "Replayer.h"
#include "StrictJson.h"


/*!	Hands every step on to \a output, and the events applications get from
	it to the model of Haiku's views; WriteTable() or WriteJson() then says
	what each view would have done with them all.
*/
class ViewsOutput : public ReplayOutput {
public:
								ViewsOutput(ReplayOutput* output);

	virtual	void				Comment(const TraceEntry& entry);
	virtual	void				Step(const ReplayStep& step);

			// A table for reading, or one JSON object on a line of its own
			// ({"haiku_views": ...}).
			void				WriteTable(std::ostream& stream) const;
			void				WriteJson(std::ostream& stream) const;

private:
			ReplayOutput*		fOutput;
			HaikuApplications	fApplications;
			int32				fPastes;
};


// What the views did, as JSON: {"views": [{"view", "x", "y"}, ...],
// "terminal": {"y"}, "full_screen_terminal": {"lines", "pages"},
// "clicks": [...], "pastes": {"sent", "terminal", "text_view"}}.
Json ViewsToJson(const HaikuApplications& applications, int32 pastes);


#endif	// _VIEWS_OUTPUT_H
