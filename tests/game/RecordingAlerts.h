// An alert backend for tests: records every alert shown and answers with a chosen button.
#pragma once

#include <vector>

#include "base/platform/MessageBox.h"

struct RecordingAlerts : IAlertBackend {
  std::vector<AlertRequest> shown;
  int answer = 1;
  int ShowAlert(const AlertRequest& request) override {
    shown.push_back(request);
    return answer;
  }
};
