#include "gridprojection.h"
#include "logcapture.h"
#include "recentplaces.h"
#include "runningapp.h"
#include "standingate.h"
#include "testfiles.h"

#include <QTest>

// The city dialog's search for any place of the grid, the recent places and Ctrl+1 … Ctrl+5, in
// the running application against the stand-in service and its lookup.
class TestPlaceDialog : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<RunningApp> m_app;
    RunningApp &app() { return *m_app; }

    [[nodiscard]] bool startWithForecast(const MeteogramStandIn::Options &options = {})
    {
        return app().start(options) && app().waitForStatus(ForecastView::Status::Chart);
    }

    // Opens the dialog, as the menu does, and waits for its search field to take the keys. The
    // field may keep the focus from the opening before: the dialog's being open is what says that
    // its list has been laid out.
    QQuickItem *openSearch()
    {
        app().openDialog(QStringLiteral("cityDialog"));
        QQuickItem *field = app().item(QStringLiteral("placeSearch"));
        // A miss only warns, because QVERIFY cannot be used in a function that returns a value.
        // searchAndChoose() therefore checks the focus again before it types.
        if (!QTest::qWaitFor(
                [this, field] { return app().isOpen(QStringLiteral("cityDialog")) && field->hasActiveFocus(); }))
            qWarning("the search field has no focus");
        return field;
    }

    // Reads the items named prefix0, prefix1 and so on: the number of texts so far is the next
    // index, and the first name not found ends the list. Without an item 0 the list is empty, and
    // value(0) on it gives an empty string.
    QStringList shown(const QString &prefix)
    {
        QStringList texts;
        while (auto *item = app().findItem(prefix + QString::number(texts.size())))
            texts.append(item->property("text").toString());
        return texts;
    }

    // Loads the file anew at each call, so it tells what has been written to disk, not what the
    // application holds in memory. An empty list gives an empty string, so the function can be
    // polled until a name appears.
    static QString latestRecentPlace(const QString &path)
    {
        RecentPlaces recent(path);
        recent.load();
        return recent.places().isEmpty() ? QString() : recent.places().first().name;
    }

    QString heading() { return app().item(QStringLiteral("heading"))->property("text").toString(); }

    // What the user does: types the text into the field and presses Enter.
    void searchAndChoose(const QString &text, const QString &firstResult)
    {
        QQuickItem *field = openSearch();
        QVERIFY(field->hasActiveFocus());
        // Cyrillic letters and signs such as the degree need no key code of their own: each
        // character is sent as an unknown key whose text carries it, and the field inserts that
        // text.
        for (const QChar c : text) {
            QTest::sendKeyEvent(QTest::Press, app().window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, app().window(), Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
        // Enter without a result chooses nothing, so the expected one must be in the list before
        // the key is sent.
        QTRY_COMPARE(shown(QStringLiteral("placeResult")).value(0), firstResult);
        QTest::keyClick(app().window(), Qt::Key_Return);
        QTRY_COMPARE(app().openPopups(), QStringList());
    }

private Q_SLOTS:
    void init() { m_app = std::make_unique<RunningApp>(); }
    void cleanup() { m_app.reset(); }

    void typingFindsPlaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("firstResult");
        QTest::addColumn<QString>("notice");

        QTest::newRow("a town of the list, any case, ё as е")
            << QStringLiteral("ОЗЕР") << QStringLiteral(" Озёрск") << QString();
        QTest::newRow("a Russian name") << QStringLiteral("Гданьск") << QStringLiteral(" Гданьск, Польша") << QString();
        QTest::newRow("a native name") << QStringLiteral("Vilnius") << QStringLiteral(" Вильнюс, Литва") << QString();
        QTest::newRow("coordinates") << QStringLiteral("52.23 21.01") << QStringLiteral(" 52,23° с. ш. 21,01° в. д.")
                                     << QString();
        QTest::newRow("outside the grid")
            << QStringLiteral("0 0") << QString() << QStringLiteral("Это место вне области прогноза модели");
        QTest::newRow("no position on Earth")
            << QStringLiteral("95 20") << QString() << QStringLiteral("Широта должна быть от −90° до 90°");
        // Too little to search for: neither a result nor the notice that nothing was found.
        QTest::newRow("one character") << QStringLiteral("Г") << QString() << QString();
        QTest::newRow("control characters only") << QStringLiteral("\t\x01") << QString() << QString();
        QTest::newRow("nothing of the kind")
            << QStringLiteral("Qwxzq") << QString() << QStringLiteral("Ничего не найдено");
    }

    void typingFindsPlaces()
    {
        QFETCH(QString, text);
        QFETCH(QString, firstResult);
        QFETCH(QString, notice);

        QVERIFY(startWithForecast());
        QQuickItem *field = openSearch();
        QVERIFY(field->hasActiveFocus());
        field->setProperty("text", text);
        // An empty expectation can hold here before the search has run; for such rows the wait for
        // the notice below is the one that counts.
        QTRY_COMPARE(shown(QStringLiteral("placeResult")).value(0), firstResult);
        QTRY_COMPARE(app().item(QStringLiteral("placeNotice"))->property("text").toString(), notice);
        // While the field holds text, the list of towns gives way to the results.
        QCOMPARE(shown(QStringLiteral("cityItem")), QStringList());
        QVERIFY(shown(QStringLiteral("placeResult")).size() <= 50);
        // Enter without a result changes nothing; Esc closes.
        QTest::keyClick(app().window(), Qt::Key_Return);
        // With nothing to choose, the city of the first start stays. With a result the same key
        // chooses it, so the city is not checked for those rows.
        if (firstResult.isEmpty())
            QCOMPARE(app().shell().state().cityName(), QStringLiteral("Калининград"));
        QTest::keyClick(app().window(), Qt::Key_Escape);
        QTRY_COMPARE(app().openPopups(), QStringList());
    }

    void aLongPasteStaysUsable()
    {
        QVERIFY(startWithForecast());
        QQuickItem *field = openSearch();
        field->setProperty("text", QString(10000, u'ж'));
        QTRY_COMPARE(app().item(QStringLiteral("placeNotice"))->property("text").toString(),
            QStringLiteral("Ничего не найдено"));
        // Emptying the field must bring the list of towns back, which shows that the dialog still
        // responds after the long text.
        field->setProperty("text", QString());
        QTRY_VERIFY(!shown(QStringLiteral("cityItem")).isEmpty());
    }

    void choosingAFoundPlace_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("firstResult");
        QTest::addColumn<bool>("lookupAnswers");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("message");

        // The message for a place whose lookup failed. %1 takes the short name that the heading
        // shows too: «Гданьск», without the country and the leading space of the search result.
        const QString estimated
            = QStringLiteral("Сервис не определил точку прогноза для «%1»: она рассчитана приблизительно");
        QTest::newRow("a town, looked up") << QStringLiteral("Гданьск") << QStringLiteral(" Гданьск, Польша") << true
                                           << QStringLiteral("Прогноз на 48 часов для г. Гданьск") << QString();
        QTest::newRow("a town, estimated")
            << QStringLiteral("Гданьск") << QStringLiteral(" Гданьск, Польша") << false
            << QStringLiteral("Прогноз на 48 часов для г. Гданьск") << estimated.arg(QStringLiteral("Гданьск"));
        QTest::newRow("coordinates, looked up")
            << QStringLiteral("52.23 21.01") << QStringLiteral(" 52,23° с. ш. 21,01° в. д.") << true
            << QStringLiteral("Прогноз на 48 часов для точки 52,23° с. ш. 21,01° в. д.") << QString();
        // The minutes become decimals of a degree: 42/60 gives 54,70 and 27/60 gives 20,45.
        QTest::newRow("coordinates, estimated")
            << QStringLiteral("54°42′N 20°27′E") << QStringLiteral(" 54,70° с. ш. 20,45° в. д.") << false
            << QStringLiteral("Прогноз на 48 часов для точки 54,70° с. ш. 20,45° в. д.")
            << estimated.arg(QStringLiteral("54,70° с. ш. 20,45° в. д."));
    }

    void choosingAFoundPlace()
    {
        QFETCH(QString, text);
        QFETCH(QString, firstResult);
        QFETCH(bool, lookupAnswers);
        QFETCH(QString, heading);
        QFETCH(QString, message);

        MeteogramStandIn::Options options;
        // The lookup then fails with "not found", and the place must be shown all the same, with
        // an estimated grid point and a message that says so.
        if (!lookupAnswers)
            options.lookupMisbehaviour = StandInResponse::Misbehaviour::NotFound;
        QVERIFY(startWithForecast(options));
        // Counted once the first chart is there, so that the choice must add exactly one page
        // request.
        const auto loads = app().pageRequests().size();
        searchAndChoose(text, firstResult);

        QTRY_COMPARE(this->heading(), heading);
        QTRY_COMPARE(app().pageRequests().size(), loads + 1);
        // The row and column come from the application's state, not from the table: the test
        // requires that the page request and the preferences name this same point, whichever it
        // is.
        const QString row = app().shell().state().cityRow();
        const QString col = app().shell().state().cityCol();
        QVERIFY(app().pageRequests().last().contains(QStringLiteral("row=%1&col=%2").arg(row, col).toLatin1()));
        // The stored city is the heading's name without the word before it. "Прогноз на 48 часов
        // для г. Гданьск" is cut after " для " to "г. Гданьск", then after the first space to
        // "Гданьск"; a heading with "точки 52,23° с. ш. 21,01° в. д." leaves the coordinates,
        // whose own spaces are kept by the end index -1.
        QTRY_COMPARE(app().readPreferences(),
            QStringLiteral(
                R"({"prefs.city":"%1","prefs.row":"%2","prefs.col":"%3","prefs.adv":false,"prefs.closeToTray":false,"prefs.newRunNotices":false,"prefs.rainNotices":false})")
                .arg(heading.section(QStringLiteral(" для "), 1).section(u' ', 1, -1), row, col)
                .toUtf8());
        QCOMPARE(app().home().messageBar()->text(), message);
        QTRY_VERIFY(app().waitForStatus(ForecastView::Status::Chart));
    }

    void recentPlacesAndTheirKeys()
    {
        QVERIFY(startWithForecast());
        searchAndChoose(QStringLiteral("Гданьск"), QStringLiteral(" Гданьск, Польша"));
        QVERIFY(app().waitForStatus(ForecastView::Status::Chart));
        searchAndChoose(QStringLiteral("Vilnius"), QStringLiteral(" Вильнюс, Литва"));
        QVERIFY(app().waitForStatus(ForecastView::Status::Chart));

        // The latest first, each with the time of its kept chart.
        openSearch();
        QTRY_COMPARE(shown(QStringLiteral("recentItem")), QStringList({ " Вильнюс", " Гданьск" }));
        // Index 1 is the second entry, Гданьск, whose chart was loaded before the one shown now.
        const QString time = app().item(QStringLiteral("recentItem1"))->property("time").toString();
        QVERIFY2(time.startsWith(QStringLiteral("загружен ")), qPrintable(time));
        QTest::keyClick(app().window(), Qt::Key_Escape);
        QTRY_COMPARE(app().openPopups(), QStringList());

        // Ctrl+2 from the home screen: the place before the latest, without a lookup.
        QTest::keyClick(app().window(), Qt::Key_2, Qt::ControlModifier);
        QTRY_COMPARE(heading(), QStringLiteral("Прогноз на 48 часов для г. Гданьск"));
        // A key without a place does nothing.
        QTest::keyClick(app().window(), Qt::Key_5, Qt::ControlModifier);
        // There is no change to wait for when nothing should happen; this lets events already
        // queued by the key run before the heading is compared.
        QCoreApplication::processEvents();
        QCOMPARE(heading(), QStringLiteral("Прогноз на 48 часов для г. Гданьск"));

        // Across a restart.
        app().stop();
        // The same RunningApp starts again, so the city and the recent places of the first run
        // must come back from what it stored.
        QVERIFY(startWithForecast());
        QCOMPARE(heading(), QStringLiteral("Прогноз на 48 часов для г. Гданьск"));
        // Choosing Гданьск with Ctrl+2 before the restart moved it to the front, so the second
        // place is now Вильнюс.
        QTest::keyClick(app().window(), Qt::Key_2, Qt::ControlModifier);
        QTRY_COMPARE(heading(), QStringLiteral("Прогноз на 48 часов для г. Вильнюс"));
    }

    // A search's choice whose lookup the service does not answer, then a choice that needs none:
    // the latest stays, with its settings and its recent places, whatever the lookup answers later.
    void theLatestChoiceWinsOverALookupOnItsWay_data()
    {
        // The value "key" means Ctrl+3; any other path is the name of the item to click in the
        // dialog.
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("Ctrl+3") << QStringLiteral("key") << QStringLiteral("Черняховск");
        QTest::newRow("a recent place in the dialog") << QStringLiteral("recentItem2") << QStringLiteral("Черняховск");
        QTest::newRow("a town of the list") << QStringLiteral("cityItem0") << QStringLiteral("Багратионовск");
    }

    void theLatestChoiceWinsOverALookupOnItsWay()
    {
        QFETCH(QString, path);
        QFETCH(QString, chosen);

        const QString recentPath = RecentPlaces::besidePreferences(app().preferencesPath());
        // Written before the application starts, with the latest place first. Ctrl+3 counts from 1
        // and recentItem2 from 0, so both mean Черняховск; that holds because the search made
        // below is not added to the list while its lookup is unanswered.
        writeFile(recentPath,
            R"({"places":[{"name":"Советск","row":"326","col":"262"},{"name":"Гусев","row":"339","col":"267"},)"
            R"({"name":"Черняховск","row":"338","col":"261"}]})");
        StandInGate gate;
        app().server().setHandler([&gate, service = MeteogramStandIn::handler()](const StandInRequest &request) {
            StandInResponse response = service(request);
            // Only the lookup's answer waits at the gate. Pages are answered at once, so the chart
            // of the later choice can load while the lookup is still open.
            if (request.url().path() == QLatin1String(MeteogramStandIn::lookupPath))
                response.heldBy = &gate;
            return response;
        });
        QVERIFY(app().start(app().settings()) && app().waitForStatus(ForecastView::Status::Chart));

        searchAndChoose(QStringLiteral("54.3 20.45"), QStringLiteral(" 54,30° с. ш. 20,45° в. д."));
        const MessageBarState *bar = app().home().messageBar();
        QTRY_COMPARE(bar->text(), QStringLiteral("Ищем точку прогноза для «54,30° с. ш. 20,45° в. д.»…"));
        QVERIFY(bar->isShown());
        // The lookup must have reached the server before the next choice is made; otherwise the
        // test would not show that a choice overtakes a request on its way.
        QTRY_VERIFY(std::any_of(
            app().server().requests().cbegin(), app().server().requests().cend(), [](const StandInRequest &request) {
                return request.url().path() == QLatin1String(MeteogramStandIn::lookupPath);
            }));

        if (path == QLatin1String("key")) {
            QTest::keyClick(app().window(), Qt::Key_3, Qt::ControlModifier);
        } else {
            openSearch();
            app().click(app().item(path));
        }
        const QString heading = QStringLiteral("Прогноз на 48 часов для г. ") + chosen;
        QTRY_COMPARE(this->heading(), heading);
        // Checked without waiting: the new choice must have ended the lookup's message by the time
        // the heading names the town.
        QVERIFY(!bar->isShown());
        // Both files are awaited before they are copied. A copy taken too early could miss the
        // choice's own writes, and the comparison at the end would then fail for a reason other
        // than the lookup.
        QTRY_VERIFY(app().readPreferences().contains(QStringLiteral(R"("prefs.city":"%1")").arg(chosen).toUtf8()));
        QTRY_COMPARE(latestRecentPlace(recentPath), chosen);
        const QByteArray preferences = app().readPreferences();
        const QByteArray recent = readFile(recentPath);

        // The lookup's answer goes out now; a reload sent after it has its chart once that answer
        // has reached the application, or has found nobody waiting.
        gate.open();
        const auto loads = app().pageRequests().size();
        QTest::keyClick(app().window(), Qt::Key_F5);
        QTRY_COMPARE(app().pageRequests().size(), loads + 1);
        // The request count shows only that the reload has reached the server; this waits until
        // the application has finished with its answer.
        QTRY_VERIFY(!app().home().forecast()->loading());

        // A late lookup answer taken as the choice would put the searched coordinates into the
        // heading, the state or either file, so each is compared with what it was before the gate
        // opened.
        QCOMPARE(this->heading(), heading);
        QCOMPARE(app().shell().state().cityName(), chosen);
        QCOMPARE(app().readPreferences(), preferences);
        QCOMPARE(readFile(recentPath), recent);
    }
};

QTEST_MAIN(TestPlaceDialog)
#include "tst_placedialog.moc"
