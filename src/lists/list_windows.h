// The windows of the lists function over the lists jobs: the list error
// window and the question about a listing's missing directory, gathered in
// the face the jobs report to.
#pragma once

#include <string>

#include "jobs/lists/lists.h"

struct State;

// Shows the list error window with two lines of text.
void ShowListError(State& s, const std::string& line1, const std::string& line2);

// The lists jobs' face on the screen: errors in the list error window, the
// directory question and its failure in the small error box, and the area
// being written (FILES.BBS) in the progress window.
class ListsScreen : public ListsFace {
 public:
  explicit ListsScreen(State& s) : s_(s) {}
  void ErrorMet(const ListError& error) override;
  void AreaStarted(int area, const std::string& description) override;
  // "C" creates, Esc skips the area.
  bool CreateListDirectories(const std::string& listPath) override;
  void DirectoryFailed(const std::string& listPath) override;

 private:
  State& s_;
};

// What the jobs read besides the database, from the run's state.
ListsInput ListsInputOf(State& s);
