#pragma once
// The listing side as the program puts it together, on a temporary program folder: the loaded
// settings with the shipped language files, [Services] ServiceHost pointed at a fake listing
// service on 127.0.0.1, the real request window with short time-outs, the listing client, the
// account flow and the listing page bound to the options model.

#include "common/helpers/SettingsFixture.h"
#include "tst_listingfakeservice.h"

#include "common/IniFile.h"
#include "common/Settings.h"
#include "publish/ListingAccountFlow.h"
#include "publish/ListingClient.h"
#include "publish/ListingPage.h"
#include "publish/WebRequestWindow.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <memory>

struct ListingRig {
    SettingsFixture f;
    ListingFakeService service;
    QNetworkAccessManager network;
    std::unique_ptr<WebRequestWindow> window;
    std::unique_ptr<ListingClient> client;
    std::unique_ptr<ListingAccountFlow> account;
    std::unique_ptr<ListingPage> page;
    QString machineId = QStringLiteral("4711");
    int locks = 0;
    int unlocks = 0;
    QStringList opened;

    explicit ListingRig(const QString &language = QStringLiteral("English"))
    {
        f.setUp();
        f.hooks.installerLanguage = language;
        LoadSettings();
        IniFile::write(app().IniFile, QStringLiteral("Services"), QStringLiteral("ServiceHost"), service.host());
        network.setProxy(QNetworkProxy::NoProxy);
        window = std::make_unique<WebRequestWindow>(&network);
        // Ten 10 ms ticks: a service that never answers times out within a fraction of a second.
        window->setTiming({10, 10, 10});
        ListingEnv env;
        env.fetchTitle = ListingEnv::throughRequestWindow(*window);
        env.machineId = [this] { return machineId; };
        env.lockForm = [this] { ++locks; };
        env.unlockForm = [this] { ++unlocks; };
        env.captureWidth = [] { return 352; };
        env.captureHeight = [] { return 288; };
        client = std::make_unique<ListingClient>(env, ListingPage::boxAccess(settings().model()));
        account = std::make_unique<ListingAccountFlow>(*client, settings().model());
        page = std::make_unique<ListingPage>(*client, *account, settings().model());
        page->shellOpen = [this](const QString &target) {
            opened << target;
            return true;
        };
        page->connectModel();
        app().scriptedPrompts().asked.clear();
    }

    ~ListingRig()
    {
        // The handlers go before the model they are bound to.
        page.reset();
        account.reset();
        client.reset();
        window.reset();
        settings().setListing(nullptr);
    }

    OptionControl &c(const QString &name) { return settings().model().c(name); }
    OptionControl &box(int index) { return settings().model().at(QStringLiteral("highend_txt"), index); }
    QString text(const char *key) { return settings().texts.text(QStringLiteral("main"), QLatin1String(key)); }
    QStringList &asked() { return app().scriptedPrompts().asked; }
    QList<PromptAnswer> &answers() { return app().scriptedPrompts().answers; }
    QString userPage(const QString &user) const { return QStringLiteral("http://%1/j9/?user=%2").arg(service.host(), user); }
};
