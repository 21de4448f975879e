#pragma once

// Software update check: reads a small JSON feed ({"version": "1.2.0",
// "url": "https://..."}) from the configured HTTPS address and tells the user
// when a newer version exists; the download page opens in the browser.
// Nothing is downloaded or run. Without an address it does nothing.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QWidget;

class VXSoftwareUpdater : public QObject
{
    Q_OBJECT

public:
    explicit VXSoftwareUpdater(const QString &feedAddress, QObject *parent = nullptr);
    ~VXSoftwareUpdater() override;

    // Setting "softwareUpdate/feedAddress", whose default is the build setting.
    static QString feedAddressFromSettings();

    // The feed address; empty when none is configured or it is not https.
    QUrl feedURL() const { return m_feed; }
    bool isConfigured() const { return m_feed.isValid() && !m_feed.isEmpty(); }

    void setParentWindow(QWidget *window) { m_parentWindow = window; }

    // Silent unless an update exists.
    void checkForUpdatesInBackground();
    // Always reports: newer version, up to date, or the error.
    void checkForUpdates();

    // Whether version a is newer than b, compared number by number.
    static bool isNewerVersion(const QString &a, const QString &b);

Q_SIGNALS:
    void updateAvailable(const QString &version, const QUrl &download);
    void checkFinished(bool updateFound);

private:
    void check(bool userInitiated);

    QUrl m_feed;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QWidget> m_parentWindow;
};
