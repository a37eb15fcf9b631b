// The phone's controllers on an open menu, without a window: a phone identified gets its
// firmware's profile (or the offer to make one), Open from phone and Save to phone run their
// workflows over the virtual phone, and the phone commands' state follows the phone and the
// menu.
#include <QAction>
#include <QSignalSpy>
#include <QTest>

#include "common/progress_window.h"
#include "phone/firmware_profile_offer.h"
#include "ui/ui_fixture.h"

using namespace trellune;
using namespace trellune::ui;
using namespace trellune::ui::test;

namespace {

struct PhoneBench : ControllerBench {
  explicit PhoneBench(const Workspace& ws)
      : phone(std::make_unique<phone::VirtualPhone>(ws.Phone()), sleeper, progress, menu, prompts,
              &window, ""),
        services(phone, prompts, &window),
        workflows(context, phone, services, ws.Dir(), [this] { return mayReplace; }),
        profiles(context, ws.Dir(), progress),
        offer(context, profiles, phone) {}

  NoWait sleeper;
  ProgressWindow progress{&window};
  PhoneController phone;
  PhoneServices services;
  PhoneWorkflows workflows;
  ProfileCommands profiles;
  FirmwareProfileOffer offer;
  bool mayReplace = true;
};

}  // namespace

class PhoneControllersTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void openEditAndSaveToPhone();
  void aFirmwareWithoutProfileIsOffered();
};

void PhoneControllersTest::openEditAndSaveToPhone() {
  Workspace ws("phone_controllers");
  PhoneBench bench(ws);
  QVERIFY(!bench.workflows.OpenAction()->isEnabled());
  bench.phone.Start();
  // The phone's firmware has a profile: it is in effect.
  QCOMPARE(bench.Editor().ProfileName(), std::string("R3443H1"));
  QVERIFY(bench.workflows.OpenAction()->isEnabled());
  QVERIFY(!bench.workflows.SaveAction()->isEnabled());  // no menu to save yet
  // Open from phone, refused by the question about unsaved changes: nothing is read.
  bench.mayReplace = false;
  QSignalSpy opened(&bench.workflows, &PhoneWorkflows::OpenedFromPhone);
  bench.workflows.OpenFromPhone();
  QVERIFY(!bench.menu.Loaded());
  QCOMPARE(opened.size(), 0);
  bench.mayReplace = true;
  bench.workflows.OpenFromPhone();
  QCOMPARE(opened.size(), 1);
  QVERIFY(bench.menu.Loaded() && bench.menu.FromPhone());
  QCOMPARE(bench.menu.File(), fs::path());
  QVERIFY(bench.workflows.SaveAction()->isEnabled());
  // An edit, written: the question names what changes; Write writes it, and the phone's menu
  // is the open one's now.
  const MenuNode* root = bench.Editor().Tree().MenuRoot();
  bench.menu.Step("Delete item",
                  [&] { return bench.Editor().Delete(root->Children.back().get()); });
  QVERIFY(bench.menu.IsModified());
  QSignalSpy written(&bench.workflows, &PhoneWorkflows::Written);
  bench.prompts.choices = {0};
  bench.workflows.SaveToPhone();
  const std::vector<std::string> questions = bench.prompts.Texts("choose");
  QCOMPARE(questions.size(), std::size_t(1));
  QVERIFY2(questions[0].starts_with("Writing to the phone E398 changes its menu: "),
           questions[0].c_str());
  QCOMPARE(written.size(), 1);
  QVERIFY(written[0][0].toString().startsWith(QStringLiteral("Saved to phone ")));
  QVERIFY(!bench.menu.IsModified());
  QVERIFY(bench.phone.Session().SavedToPhone);
  QVERIFY(!bench.Editor().Save(ws.Dir() / "expected"));
  QCOMPARE(Slurp(ws.PhoneFile("/a/mobile/system/mma_ucp")), Slurp(ws.Dir() / "expected"));
}

void PhoneControllersTest::aFirmwareWithoutProfileIsOffered() {
  Workspace ws("phone_controllers_offer");
  fs::remove(ws.Dir() / "Profiles" / "R3443H1.prf");
  PhoneBench bench(ws);
  bench.phone.Start();
  const std::vector<std::string> offers = bench.prompts.Texts("choose");
  QCOMPARE(offers.size(), std::size_t(1));
  QVERIFY2(offers[0].starts_with("The phone's firmware is R3443H1, and there is no profile "
                                 "R3443H1.prf in "),
           offers[0].c_str());
  QCOMPARE(bench.prompts.shown.back().caption, std::string("Create from firmware...|Not now"));
  QCOMPARE(bench.Editor().ProfileName(), std::string("Default"));
}

QTEST_MAIN(PhoneControllersTest)
#include "phone_controllers_test.moc"
