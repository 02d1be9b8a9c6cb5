<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Help</name>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <source>版本：V1.0.0</source>
        <translation>Version: V1.0.0</translation>
    </message>
    <message>
        <source>Vantor 仪器有限公司</source>
        <translation>Vantor Instruments Co., Ltd.</translation>
    </message>
    <message>
        <source>地址：科技园区创新路 1 号</source>
        <translation>Address: 1 Innovation Road, Science Park</translation>
    </message>
    <message>
        <source>计量校准中心 3 号楼</source>
        <translation>Building 3, Metrology and Calibration Centre</translation>
    </message>
    <message>
        <source>服务电话：400-000-0000</source>
        <translation>Service hotline: 400-000-0000</translation>
    </message>
    <message>
        <source>在线客服：Vantor 服务号</source>
        <translation>Online support: Vantor service account</translation>
    </message>
    <message>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>确定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>Login</name>
    <message>
        <source>用户登录</source>
        <translation>User Login</translation>
    </message>
    <message>
        <source>用户名：</source>
        <translation>User name:</translation>
    </message>
    <message>
        <source>密  码：</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>请输入密码</source>
        <translation>Enter the password</translation>
    </message>
    <message>
        <source>登 陆</source>
        <translation>Log in</translation>
    </message>
    <message>
        <source>取 消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>忘记密码</source>
        <translation>Forgot password</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>请输入用户名!</source>
        <translation>Please enter the user name!</translation>
    </message>
    <message>
        <source>请输入密码!</source>
        <translation>Please enter the password!</translation>
    </message>
    <message>
        <source>用户名错误!</source>
        <translation>Unknown user name!</translation>
    </message>
    <message>
        <source>用户已过期!</source>
        <translation>The user has expired!</translation>
    </message>
    <message>
        <source>用户已被锁定!</source>
        <translation>The user is locked!</translation>
    </message>
    <message>
        <source>密码错误,连续3次密码错误用户将会锁定!</source>
        <translation>Wrong password. The user is locked after 3 wrong passwords in a row!</translation>
    </message>
    <message>
        <source>答案错误!</source>
        <translation>Wrong answer!</translation>
    </message>
    <message>
        <source>请输入新密码：</source>
        <translation>Enter the new password:</translation>
    </message>
    <message>
        <source>修改密码失败!</source>
        <translation>The password could not be changed!</translation>
    </message>
    <message>
        <source>密码修改成功!</source>
        <translation>The password has been changed!</translation>
    </message>
</context>
<context>
    <name>PCR</name>
    <message>
        <source>当前用户为：</source>
        <translation>Current user: </translation>
    </message>
    <message>
        <source>打开数据库失败！</source>
        <translation>Failed to open the database!</translation>
    </message>
    <message>
        <source>PCR仪设备管理</source>
        <translation>PCR Instrument Management</translation>
    </message>
    <message>
        <source>测温仪器管理</source>
        <translation>Thermometer Management</translation>
    </message>
    <message>
        <source>布点图设置</source>
        <translation>Placement Map Settings</translation>
    </message>
    <message>
        <source>PCR仪设备校准</source>
        <translation>PCR Instrument Calibration</translation>
    </message>
    <message>
        <source>数据导出</source>
        <translation>Data Export</translation>
    </message>
    <message>
        <source>用户管理</source>
        <translation>User Management</translation>
    </message>
    <message>
        <source>审计日志</source>
        <translation>Audit Log</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>System Settings</translation>
    </message>
    <message>
        <source>探头校准</source>
        <translation>Probe Calibration</translation>
    </message>
    <message>
        <source>提示</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>&lt;b&gt;Vantor&lt;/b&gt; PCR仪校准系统软件 V1.0.0</source>
        <translation>&lt;b&gt;Vantor&lt;/b&gt; PCR Calibration System V1.0.0</translation>
    </message>
    <message>
        <source>设备正在运行中，请停止运行！</source>
        <translation>The device is running. Please stop it first!</translation>
    </message>
    <message>
        <source>校准界面不允许打开设置！</source>
        <translation>Probe calibration cannot be opened from the calibration page!</translation>
    </message>
    <message>
        <source>退出程序</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>确认退出程序</source>
        <translation>Do you want to exit the program?</translation>
    </message>
    <message>
        <source>仍有数据未能保存，退出将丢失这些数据，确认退出程序？</source>
        <translation>Some samples could not be stored yet and will be lost. Exit the program anyway?</translation>
    </message>
    <message>
        <source>样本线性数据尚未保存，退出将丢失这些数据，确认退出程序？</source>
        <translation>The sample linearity data are not saved yet; exiting will lose them. Exit the program?</translation>
    </message>
    <message>
        <source>自动备份失败：备份路径不存在！</source>
        <translation>Automatic backup failed: the backup folder does not exist!</translation>
    </message>
    <message>
        <source>自动备份失败：备份文件已存在！</source>
        <translation>Automatic backup failed: the backup file already exists!</translation>
    </message>
    <message>
        <source>自动备份失败！</source>
        <translation>Automatic backup failed!</translation>
    </message>
    <message>
        <source>数据库被占用，请稍后再试！</source>
        <translation>The database is held by another program; please try again later!</translation>
    </message>
</context>
<context>
    <name>PCRClass</name>
    <message>
        <source>PCR仪校准系统软件</source>
        <translation>PCR Calibration System</translation>
    </message>
    <message>
        <source>系统设置</source>
        <translation>System Settings</translation>
    </message>
    <message>
        <source>设备管理</source>
        <translation>Instruments</translation>
    </message>
    <message>
        <source>RCR仪设备管理</source>
        <translation>PCR Instrument Management</translation>
    </message>
    <message>
        <source>测温仪器 </source>
        <translation>Thermometers</translation>
    </message>
    <message>
        <source>电测仪器管理</source>
        <translation>Thermometer Management</translation>
    </message>
    <message>
        <source>探头管理</source>
        <translation>Probe Files</translation>
    </message>
    <message>
        <source>探头校准</source>
        <translation>Probe Calibration</translation>
    </message>
    <message>
        <source>循环文件</source>
        <translation>Cycle Files</translation>
    </message>
    <message>
        <source>循环文件设置</source>
        <translation>Cycle File Settings</translation>
    </message>
    <message>
        <source>布点图</source>
        <translation>Placement Map</translation>
    </message>
    <message>
        <source>布点图设置</source>
        <translation>Placement Map Settings</translation>
    </message>
    <message>
        <source>设备校准</source>
        <translation>Calibration</translation>
    </message>
    <message>
        <source>PCR仪设备校准</source>
        <translation>PCR Instrument Calibration</translation>
    </message>
    <message>
        <source>数据导出</source>
        <translation>Data Export</translation>
    </message>
    <message>
        <source>用户管理</source>
        <translation>User Management</translation>
    </message>
    <message>
        <source>审计日志</source>
        <translation>Audit Log</translation>
    </message>
    <message>
        <source>关于</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>本程序已在文件夹%1中运行，同一文件夹只能运行一个程序！</source>
        <translation>The program is already running in the folder %1; only one copy may run per folder.</translation>
    </message>
</context>
</TS>
