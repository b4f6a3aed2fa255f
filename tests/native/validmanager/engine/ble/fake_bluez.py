#!/usr/bin/python3
"""Drives python3-dbusmock's bluez5 template on the bus named by
DBUS_SYSTEM_BUS_ADDRESS for the BlueZ transport tests.

  fake_bluez.py setup SERVICE CHAR   adapter hci0, a fretboard with the light
                                     service and characteristic, and a device
                                     without them
  fake_bluez.py writes               every WriteValue the characteristic got,
                                     one line: "<hex bytes> <type option>"
  fake_bluez.py power on|off         the adapter's Powered property
"""
import sys
import time

import dbus

MOCK = 'org.freedesktop.DBus.Mock'
ADAPTER = '/org/bluez/hci0'
FRET = ADAPTER + '/dev_AA_BB_CC_DD_EE_01'
PLAIN = ADAPTER + '/dev_AA_BB_CC_DD_EE_02'
CHAR = FRET + '/service0010/char0011'

CONNECT = (
    "self.connected = True\n"
    "self.props['org.bluez.Device1']['Connected'] = dbus.Boolean(True, variant_level=1)\n"
    "self.props['org.bluez.Device1']['ServicesResolved'] = dbus.Boolean(True, variant_level=1)\n"
    "self.EmitSignal('org.freedesktop.DBus.Properties', 'PropertiesChanged', 'sa{sv}as', "
    "['org.bluez.Device1', {'Connected': dbus.Boolean(True, variant_level=1), "
    "'ServicesResolved': dbus.Boolean(True, variant_level=1)}, []])\n"
)


def bus():
    b = dbus.SystemBus()
    for _ in range(200):  # the mock may still be starting
        if b.name_has_owner('org.bluez'):
            return b
        time.sleep(0.05)
    sys.exit('org.bluez did not appear')


def setup(service, char):
    b = bus()
    root = dbus.Interface(b.get_object('org.bluez', '/'), MOCK)
    bluez = dbus.Interface(b.get_object('org.bluez', '/'), 'org.bluez.Mock')
    bluez.AddAdapter('hci0', 'zimbrel-test')
    bluez.AddDevice('hci0', 'AA:BB:CC:DD:EE:01', 'Fretboard')
    bluez.AddDevice('hci0', 'AA:BB:CC:DD:EE:02', 'Speaker')
    for dev in (FRET, PLAIN):
        dbus.Interface(b.get_object('org.bluez', dev), MOCK).AddMethod(
            'org.bluez.Device1', 'Connect', '', '', CONNECT)
    root.AddObject(FRET + '/service0010', 'org.bluez.GattService1', {
        'UUID': dbus.String(service, variant_level=1),
        'Device': dbus.ObjectPath(FRET, variant_level=1),
        'Primary': dbus.Boolean(True, variant_level=1),
    }, [])
    root.AddObject(CHAR, 'org.bluez.GattCharacteristic1', {
        'UUID': dbus.String(char, variant_level=1),
        'Service': dbus.ObjectPath(FRET + '/service0010', variant_level=1),
        'Flags': dbus.Array(['write-without-response'], signature='s', variant_level=1),
        'MTU': dbus.UInt16(23, variant_level=1),
    }, [('WriteValue', 'aya{sv}', '', '')])
    # A service with the same UUID on the other device has no characteristic.
    root.AddObject(PLAIN + '/service0020', 'org.bluez.GattService1', {
        'UUID': dbus.String(service, variant_level=1),
        'Device': dbus.ObjectPath(PLAIN, variant_level=1),
        'Primary': dbus.Boolean(True, variant_level=1),
    }, [])


def writes():
    b = bus()
    for _, name, args in dbus.Interface(b.get_object('org.bluez', CHAR), MOCK).GetCalls():
        if name == 'WriteValue':
            print(bytes(args[0]).hex(), str(args[1].get('type', '')))


def power(on):
    b = bus()
    dbus.Interface(b.get_object('org.bluez', ADAPTER), MOCK).UpdateProperties(
        'org.bluez.Adapter1', {'Powered': dbus.Boolean(on, variant_level=1)})


if __name__ == '__main__':
    cmd = sys.argv[1]
    if cmd == 'setup':
        setup(sys.argv[2], sys.argv[3])
    elif cmd == 'writes':
        writes()
    elif cmd == 'power':
        power(sys.argv[2] == 'on')
