#include "PamConversation.h"

#include <security/pam_appl.h>

#include <cstdlib>
#include <cstring>

namespace PamConversation {

namespace {

struct Exchange {
    const SecretBuffer *password = nullptr;
    bool answered = false;
};

void freeResponses(pam_response *responses, int count)
{
    for (int i = 0; i < count; ++i) {
        if (responses[i].resp) {
            SecretBuffer::cleanse(responses[i].resp, std::strlen(responses[i].resp));
            std::free(responses[i].resp);
        }
    }
    std::free(responses);
}

int converse(int count, const pam_message **messages, pam_response **responses, void *data)
{
    auto *exchange = static_cast<Exchange *>(data);
    if (count <= 0 || count > PAM_MAX_NUM_MSG || !responses)
        return PAM_CONV_ERR;
    auto *replies = static_cast<pam_response *>(std::calloc(std::size_t(count), sizeof(pam_response)));
    if (!replies)
        return PAM_BUF_ERR;
    for (int i = 0; i < count; ++i) {
        switch (messages[i]->msg_style) {
        case PAM_PROMPT_ECHO_OFF: {
            if (exchange->answered) {
                freeResponses(replies, count);
                return PAM_CONV_ERR;
            }
            const std::size_t size = exchange->password->size();
            char *copy = static_cast<char *>(std::malloc(size + 1));
            if (!copy) {
                freeResponses(replies, count);
                return PAM_BUF_ERR;
            }
            if (size)
                std::memcpy(copy, exchange->password->data(), size);
            copy[size] = '\0';
            // PAM takes ownership and frees it; modules wipe the token before they do.
            replies[i].resp = copy;
            exchange->answered = true;
            break;
        }
        case PAM_ERROR_MSG:
        case PAM_TEXT_INFO:
            break;
        default:
            freeResponses(replies, count);
            return PAM_CONV_ERR;
        }
    }
    *responses = replies;
    return PAM_SUCCESS;
}

} // namespace

Result check(const QString &service, const QString &user, const SecretBuffer &password)
{
    // A password with a NUL byte would be cut short by PAM's C strings.
    if (std::memchr(password.data(), 0, password.size()))
        return {Outcome::rejected, {}};

    Exchange exchange{&password, false};
    const pam_conv conversation{&converse, &exchange};
    pam_handle_t *handle = nullptr;
    const QByteArray serviceName = service.toUtf8();
    const QByteArray userName = user.toUtf8();
    int status = pam_start(serviceName.constData(), userName.constData(), &conversation, &handle);
    if (status != PAM_SUCCESS)
        return {Outcome::unavailable, QString::fromUtf8(pam_strerror(handle, status))};

    status = pam_authenticate(handle, PAM_DISALLOW_NULL_AUTHTOK);
    if (status == PAM_SUCCESS)
        status = pam_acct_mgmt(handle, PAM_DISALLOW_NULL_AUTHTOK);
    const QString detail = QString::fromUtf8(pam_strerror(handle, status));
    pam_end(handle, status);

    switch (status) {
    case PAM_SUCCESS:
        return {Outcome::accepted, {}};
    case PAM_AUTH_ERR:
    case PAM_MAXTRIES:
    case PAM_CONV_ERR:
        return {Outcome::rejected, detail};
    default:
        return {Outcome::unavailable, detail};
    }
}

} // namespace PamConversation
