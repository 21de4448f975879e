#pragma once

// Crash reporting: once started with an HTTPS address and an app secret (a
// UUID), a crash writes a small report (signal, version, time, stack) into
// the user's state folder, and the reports of earlier runs are sent to the
// address, always and without asking, then removed. Without an address or a
// secret nothing is recorded and nothing is sent. The secret is never logged.

#include <QObject>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;

class VXCrashReporter : public QObject
{
    Q_OBJECT

public:
    struct Configuration
    {
        QString address;    // where reports go; https only
        QString appSecret;  // the service's app secret, a 36-character UUID
    };

    explicit VXCrashReporter(QObject *parent = nullptr);
    ~VXCrashReporter() override;

    // Settings "crashReporting/address" and "crashReporting/appSecret",
    // whose defaults are the build settings.
    static Configuration configurationFromSettings();

    // Starts once; false, doing nothing, when the configuration is missing
    // or not acceptable.
    bool start(const Configuration &configuration);
    bool isStarted() const { return m_started; }

    // Where reports are kept until they are sent.
    static QString crashFolder();
    // Sends the waiting reports; each one is removed once the service took it.
    void sendPendingReports();

Q_SIGNALS:
    void reportSent(const QString &file);

private:
    bool m_started = false;
    QUrl m_address;
    QString m_appSecret;
    QNetworkAccessManager *m_network = nullptr;
};
