// Stand-in until the GLES renderer lands: every presenter is the null one.
#include "platform/render/presenter.h"

namespace tv {

std::unique_ptr<Presenter> CreatePresenter(const PresenterOptions& options, std::string* error) {
  if (!options.headless && error) *error = "this build has no window yet; running headless";
  return CreateNullPresenter();
}

}  // namespace tv
