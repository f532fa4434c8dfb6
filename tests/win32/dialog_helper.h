// A helper thread that answers the UI thread's dialogs (message boxes, the
// open dialog) one after the other, as a user would, and gives up instead of
// hanging: a dialog that no step expects is recorded and closed, and after
// its deadline the helper closes whatever is still open.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vantora::test {

// A message box as the user sees it.
struct SeenBox {
  std::wstring caption;
  std::wstring text;
  std::vector<int> buttons;  // IDOK, IDYES, IDNO, IDCANCEL that are shown
  std::wstring icon;         // "information", "question", "error", "none" or "other"
};

SeenBox ReadBox(HWND box);
// Presses a dialog's button as a click would.
void Press(HWND dialog, int button);
// The file name field of the open dialog.
HWND FileNameField(HWND dialog);

class DialogHelper {
 public:
  // Each step gets the next dialog that appears and answers it.
  using Step = std::function<void(HWND dialog)>;

  explicit DialogHelper(std::vector<Step> steps,
                        std::chrono::milliseconds deadline = std::chrono::seconds(20));
  ~DialogHelper();
  DialogHelper(const DialogHelper&) = delete;
  DialogHelper& operator=(const DialogHelper&) = delete;

  // Waits until every step has had its dialog or the deadline passed; true
  // when every step ran and no other dialog came.
  bool Done();
  int StepsRun() const { return steps_run_; }
  std::vector<SeenBox> Unexpected();

 private:
  void Run();

  DWORD ui_thread_;
  std::vector<Step> steps_;
  std::chrono::steady_clock::time_point deadline_;
  std::atomic<bool> stop_{false};
  std::atomic<int> steps_run_{0};
  std::mutex mutex_;
  std::vector<SeenBox> unexpected_;
  std::thread thread_;
};

// A step that reads the box into `seen` and presses `button`.
DialogHelper::Step Answer(SeenBox& seen, int button);

}  // namespace vantora::test
