// Forms of assessment: read and updated here, never created ("POST" gets no create).

#include "handlers.hpp"
#include "models.hpp"
#include "resource.hpp"

namespace api {
namespace {

// `create` stays unset because nothing in this file reads it, while `update` has to be set:
// UpdateAttestation dereferences it without a test.
const Member attestations{
    .prefix = "/api/attestation/",
    .update = WriteTexts{"error update Attestation", "updated Attestation", Report::ShowError},
};

}  // namespace

void AttestationRoute(http::Response& response, const http::Request& request) {
    standardRoute<Attestation>(response, request, attestations);
}

void GetAttestations(http::Response& response, const http::Request& request) {
    listOperation<Attestation>(response, request, attestations);
}

// The id arrives already parsed, so text that is not a number has to be turned away before this
// call.
void GetAttestationById(http::Response& response, const http::Request& request, std::int64_t id) {
    readOperation<Attestation>(response, request, id);
}

void UpdateAttestation(http::Response& response, const http::Request& request) {
    updateOperation<Attestation>(response, request, *attestations.update);
}

}  // namespace api
