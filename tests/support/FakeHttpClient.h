#pragma once

#include "HttpClient.h"

#include <QPointer>

// Records every request; the test answers them by index, in any order.
class FakeHttpClient : public HttpClient {
public:
    struct Pending {
        HttpRequest request;
        QPointer<QObject> context;
        Completion completion;
        bool answered = false;
    };

    void get(const HttpRequest &request, QObject *context, Completion completion) override
    {
        m_requests.append({request, QPointer<QObject>(context), std::move(completion)});
    }

    qsizetype count() const { return m_requests.size(); }
    const HttpRequest &request(qsizetype index) const { return m_requests[index].request; }
    QString path(qsizetype index) const { return m_requests[index].request.url.path(); }
    // The full address of a request, query encoded.
    QUrl url(qsizetype index) const
    {
        HttpResponse::Error error;
        return composedUrl(m_requests[index].request, &error);
    }
    qsizetype unanswered() const
    {
        return std::count_if(m_requests.begin(), m_requests.end(), [](const Pending &p) { return !p.answered; });
    }

    void reply(qsizetype index, int status, const QByteArray &body)
    {
        HttpResponse response;
        response.statusCode = status;
        response.body = body;
        if (status < 200 || status >= 300) {
            response.error = HttpResponse::Error::httpStatus;
            response.errorText = QStringLiteral("HTTP status %1").arg(status);
        }
        deliver(index, response);
    }
    void fail(qsizetype index, HttpResponse::Error error, const QString &text)
    {
        HttpResponse response;
        response.error = error;
        response.errorText = text;
        deliver(index, response);
    }
    void replyLast(int status, const QByteArray &body) { reply(m_requests.size() - 1, status, body); }

private:
    void deliver(qsizetype index, const HttpResponse &response)
    {
        Pending &pending = m_requests[index];
        pending.answered = true;
        if (pending.context && pending.completion)
            pending.completion(response);
    }

    QList<Pending> m_requests;
};
