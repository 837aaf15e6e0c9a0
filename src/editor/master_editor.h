// The master file editor: main menu item 1. Shows the master database one
// record at a time in index order; the keys step, add, delete, edit, import
// and search. Returns when the sysop quits, after sorting when a record was
// deleted; the main menu then starts a fresh start-up cycle.
#pragma once

struct State;

void RunMasterEditor(State& s);
