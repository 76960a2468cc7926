// platform/ReviewService.h
// Stand-in for the store's in-app review service: a request and a launch that complete frames later.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ServiceEventFile.h"

enum class ReviewErrorCode { None, ServiceUnavailable, NetworkError, InvalidRequest, InternalError };

inline const char* ReviewErrorCodeName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::None: return "None";
        case ReviewErrorCode::ServiceUnavailable: return "ServiceUnavailable";
        case ReviewErrorCode::NetworkError: return "NetworkError";
        case ReviewErrorCode::InvalidRequest: return "InvalidRequest";
        case ReviewErrorCode::InternalError: return "InternalError";
    }
    return "InternalError";
}

// The token of a granted review request; launching the flow needs it.
struct ReviewInfo {
    std::uint64_t token = 0;
};

// One request or launch in flight: copied freely, all copies see the same outcome. Done on a later
// frame (from ReviewService::Update), never inside the call that started it.
class ReviewOperation {
public:
    bool IsDone() const { return _state && _state->done; }
    // None until done, and on success.
    ReviewErrorCode Error() const { return _state ? _state->error : ReviewErrorCode::InternalError; }
    // The granted token (requests only, on success).
    std::optional<ReviewInfo> Info() const { return _state ? _state->info : std::nullopt; }

private:
    friend class ReviewService;
    struct State {
        bool done = false;
        int framesLeft = 0;
        bool isLaunch = false;
        ReviewErrorCode error = ReviewErrorCode::None;
        std::optional<ReviewInfo> info;
    };
    std::shared_ptr<State> _state;
};

// Owned by PlatformServices, one per game context; stepped once a frame. Every call is recorded.
class ReviewService {
public:
    explicit ReviewService(ServiceEventFile* file = nullptr) : recorder("review", file) {}

    ReviewOperation RequestReviewFlow();
    // An unknown or already used token fails with InvalidRequest.
    ReviewOperation LaunchReviewFlow(const ReviewInfo& info);
    void Update();

    // Test hooks: how many frames an operation takes, and a failure for every request from now on.
    int completionFrames = 2;
    std::optional<ReviewErrorCode> requestFailure;
    int requests = 0;
    int launches = 0;
    ServiceRecorder recorder;

private:
    std::vector<std::shared_ptr<ReviewOperation::State>> _pending;
    std::vector<std::uint64_t> _granted;
    std::uint64_t _nextToken = 1;
};

// The game's handle on the review service ("make client"). Holds no state of its own; the service
// lives in the context's platform services, which outlive every scene object.
class ReviewClient {
public:
    explicit ReviewClient(ReviewService& service) : _service(&service) {}
    ReviewOperation RequestReviewFlow() const { return _service->RequestReviewFlow(); }
    ReviewOperation LaunchReviewFlow(const ReviewInfo& info) const { return _service->LaunchReviewFlow(info); }

private:
    ReviewService* _service;
};
