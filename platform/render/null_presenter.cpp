/*
 * A presenter that draws nothing: Render is empty, PumpEvents returns true without touching the
 * input, and a screenshot fails with a reason for the caller.
 */
#include "platform/render/presenter.h"

namespace tv {
namespace {

class NullPresenter final : public Presenter {
 public:
  bool PumpEvents(Input&, double) override { return true; }
  void Render(World&) override {}
  bool WriteScreenshot(World&, const std::string&, std::string* error) override {
    if (error) *error = "screenshots need the renderer, which this build does not have";
    return false;
  }
};

}  // namespace

std::unique_ptr<Presenter> CreateNullPresenter() { return std::make_unique<NullPresenter>(); }

}  // namespace tv
