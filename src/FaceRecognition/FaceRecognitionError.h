#pragma once

#include <QString>

#include <exception>
#include <string>

// Base of the errors the face pipeline throws: detection, embedding and recognition failures.
// Callers that only report the failure catch this and show description().
class FaceRecognitionError : public std::exception {
public:
    explicit FaceRecognitionError(QString description)
        : m_description(std::move(description)), m_what(m_description.toStdString()) {}

    const QString &description() const { return m_description; }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    QString m_description;
    std::string m_what;
};

// The detector could not run (its landmark model is missing or unreadable, or it failed on the
// image). Thrown by FaceDetector::detectFaces in place of a partial result.
class FaceDetectionError : public FaceRecognitionError {
public:
    using FaceRecognitionError::FaceRecognitionError;
};
