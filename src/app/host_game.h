#pragma once

#include "app/host_controller.h"
#include "app/settings_repository.h"
#include "questions/bank.h"
#include "questions/bank_store.h"

namespace zilofa {

// How the app's host gets its games: the collaborators a HostController takes, built over the host's
// settings and question pool. The repository and the bank must outlive the controller.

// A fresh game of the current settings, its questions picked from the current pool, questions this
// user was already asked last.
HostController::NewGame newGameFromSettings(SettingsRepository& repository, QuestionBank& bank);

// A stand-in for a failed question, preferably one of the same source and not yet asked.
HostController::ReplacementFor replacementFromPool(SettingsRepository& repository, QuestionBank& bank);

// Notes every question shown in a match in the read ledger, so that later games prefer other ones.
std::function<void(const std::string&)> recordShownQuestions(SettingsRepository& repository, BankStore& store,
                                                             std::function<Millis()> clock = wallMillis);

} // namespace zilofa
