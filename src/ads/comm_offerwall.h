#pragma once
#include "ads/sim/simServices.h"
#include "services/services.h"

// Android's offer wall (Fyber): coins earned in it arrive with the next refresh.
namespace comm_offerwall {

class Service : public services::Offerwall {
public:
    // With the wall's application id and token; without them there is no wall.
    void configure() override;
    bool isPresent() override;
    void showOfferwall() override;
    void refreshCoins(std::function<void(int coins)> credit) override;
    // Earned and not yet refreshed.
    int pending() const { return sdk_.earned(); }

private:
    simSdk::Offerwall sdk_;
};

}  // namespace comm_offerwall
