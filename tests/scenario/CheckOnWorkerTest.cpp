// The check runs on a worker thread while the window's thread converts text for drawing:
// the two never share converter state. Run under ThreadSanitizer by the test command.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "platform/CodePage.h"
#include "scenario/ScenarioCheck.h"

TEST(CheckOnWorker, WorkerChecksWhileThisThreadConverts) {
  // Findings that quote GBK text make the worker convert too (房间 = B7BF BCE4).
  std::string text = "&HEAD CHID='room' /\n&MESH IJK=10,10,10, XB=0,1,0,1,0,1 /\n";
  for (int i = 0; i < 300; ++i) text += "&OBST XB=0,1,0,1,0,1, SURF_ID='\xB7\xBF\xBC\xE4' /\n";
  const std::string shown = "\xB7\xBF\xBC\xE4 \xB7\xBF\xBC\xE4";
  const std::u16string expected = u"房间 房间";

  std::atomic<bool> done{false};
  int workerErrors = 0;
  std::thread worker([&] {
    for (int round = 0; round < 5; ++round) {
      scenario::CheckResult r = scenario::CheckScenarioText(text);
      workerErrors += r.errors;
      for (const scenario::Diagnostic& d : r.diagnostics)
        if (d.message.find("房间") == std::string::npos) ++workerErrors;  // a garbled quote
    }
    done = true;
  });
  int conversions = 0;
  while (!done || conversions < 100) {
    char16_t buf[16] = {};
    const int n = codepage::ToUtf16(shown.data(), int(shown.size()), buf, 16);
    ASSERT_EQ(std::u16string(buf, std::size_t(n)), expected);
    ++conversions;
  }
  worker.join();
  EXPECT_EQ(workerErrors, 5 * 300);
}
