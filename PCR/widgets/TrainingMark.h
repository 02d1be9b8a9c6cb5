#pragma once
// Simulator training in plain sight: a program started with PCR_WAIT_SCALE
// makes records that are not real calibrations, and its windows say so.

class QLabel;
class QWidget;

namespace TrainingMark {

// Appends the training mark to the window's current title while training;
// call again after every retranslation, which puts the form's title back.
void markTitle(QWidget *window);

// A red line for the top of a run page saying that training is on and what
// that means for the records; nullptr at true pace.
QLabel *banner(QWidget *parent);

} // namespace TrainingMark
