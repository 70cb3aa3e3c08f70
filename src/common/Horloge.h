#pragma once

#include "common/DateTime.h"

#include <QDate>

// The program's one notion of "today". Tests set it to a fixed day so that
// fiscal years, due dates and numbering are reproducible.
QDate Aujourdhui();
TDateTime AujourdhuiTDateTime();
// An invalid date puts the system clock back.
void DefinirAujourdhui(const QDate &jour);
