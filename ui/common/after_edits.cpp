/*
 * Ties a zero-interval single-shot timer to every editor notification, so any number of edits in
 * one turn restarts one pending run of the work.
 */
#include "common/after_edits.h"

namespace trellune::ui {

AfterEdits::AfterEdits(MenuEditor& editor, std::function<void()> work, QObject* parent)
    : QObject(parent), editor_(editor) {
  pending_.setSingleShot(true);
  pending_.setInterval(0);
  connect(&pending_, &QTimer::timeout, this, std::move(work));
  editor_.AddListener(this);
}

AfterEdits::~AfterEdits() {
  editor_.RemoveListener(this);
}

}  // namespace trellune::ui
