// platform/ReviewService.cpp
#include "platform/ReviewService.h"

#include <algorithm>

// Runs review requests and launches as counted-down operations. Both calls queue a state shared
// with the returned operation, and Update finishes it there for the caller to see. A successful
// request yields a token, which a launch must then present.
ReviewOperation ReviewService::RequestReviewFlow() {
    ++requests;
    ReviewOperation op;
    op._state = std::make_shared<ReviewOperation::State>();
    op._state->framesLeft = std::max(1, completionFrames);
    if (requestFailure) op._state->error = *requestFailure;
    recorder.Record("requestReviewFlow");
    _pending.push_back(op._state);
    return op;
}

ReviewOperation ReviewService::LaunchReviewFlow(const ReviewInfo& info) {
    ++launches;
    ReviewOperation op;
    op._state = std::make_shared<ReviewOperation::State>();
    op._state->framesLeft = std::max(1, completionFrames);
    op._state->isLaunch = true;
    // The token is used up here, not on completion, so a second launch with it fails even while
    // the first is pending.
    auto granted = std::find(_granted.begin(), _granted.end(), info.token);
    if (granted == _granted.end()) {
        op._state->error = ReviewErrorCode::InvalidRequest;
    } else {
        _granted.erase(granted);  // a token launches one flow
    }
    recorder.Record("launchReviewFlow", {{"token", info.token}});
    _pending.push_back(op._state);
    return op;
}

void ReviewService::Update() {
    if (_pending.empty()) return;
    // Completions recorded in the order the operations were started.
    auto pending = std::move(_pending);
    _pending.clear();
    for (auto& state : pending) {
        // With completionFrames at 2, the first Update lowers the count to 1 and queues the state
        // again; the second reaches 0 and completes it.
        if (--state->framesLeft > 0) {
            _pending.push_back(state);
            continue;
        }
        state->done = true;
        if (!state->isLaunch && state->error == ReviewErrorCode::None) {
            state->info = ReviewInfo{_nextToken++};
            _granted.push_back(state->info->token);
        }
        recorder.Record(state->isLaunch ? "launchCompleted" : "requestCompleted", {{"error", ReviewErrorCodeName(state->error)}});
    }
}
